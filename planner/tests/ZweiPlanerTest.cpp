// Two planners on one working folder, as a household shares it: each works on the week it
// last read, and no appointment that one of them saved is lost by the other's save.

#include "QtTesthilfe.h"
#include "TestDialoge.h"
#include "Testhilfe.h"
#include "Wochora_Unit.h"
#include "ui_Wochora_Unit.h"

#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;

namespace {

using Termine = std::vector<std::tuple<std::string, int, int>>;

TTerminTag Tag(const Termine& termine) {
    TTerminTag tag;
    TerminTag_Leeren(tag);
    int k = 0;
    for (const auto& [text, von, bis] : termine) {
        auto& t = tag.Termine[k++];
        t.Beschreibung.Setzen(text);
        t.Anfang_Stunde = static_cast<std::uint8_t>(von);
        t.Ende_Stunde = static_cast<std::uint8_t>(bis);
        t.Anfang_Minute = t.Ende_Minute = 0;
    }
    return tag;
}

// The rows as a list shows them: "08:00 Uhr|09:00 Uhr|Arzt".
QStringList Zeilen(QTreeWidget* l) {
    QStringList z;
    for (int r = 0; r < l->topLevelItemCount(); ++r) z << Zeile(l, r).join('|');
    return z;
}

QStringList Zeilen(const Termine& termine) {
    QStringList z;
    for (const auto& [text, von, bis] : termine)
        z << QStringLiteral("%1:00 Uhr|%2:00 Uhr|%3")
                 .arg(von, 2, 10, QChar('0'))
                 .arg(bis, 2, 10, QChar('0'))
                 .arg(QString::fromStdString(text));
    return z;
}

struct Planer {
    TestDialoge dialoge;
    std::unique_ptr<Wochora_Programm> p;
    QTreeWidget* Dienstag() { return p->fenster.Ui().Di_Termine_ListView; }
    QTimer* Nachschau() { return p->fenster.findChild<QTimer*>(QStringLiteral("Nachschau")); }
};

// A user's steps on Tuesday's list: the context menu's commands, the editor by keys.
void Neu(Planer& pl, const QString& tasten) {
    Im_Naechsten_Modal([tasten](QWidget*) { Tasten(tasten); });
    pl.p->fenster.PopupMenuPopup(1);
    pl.p->fenster.NeuTermin_MenuItem->trigger();
}

void Markieren(Planer& pl, int zeile) {
    auto* l = pl.Dienstag();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(zeile)).center());
}

void Bearbeiten(Planer& pl, int zeile, const QString& tasten) {
    Markieren(pl, zeile);
    Im_Naechsten_Modal([tasten](QWidget*) { Tasten(tasten); });
    pl.p->fenster.PopupMenuPopup(1);
    pl.p->fenster.TerminBearbeiten_MenuItem->trigger();
}

void Loeschen(Planer& pl, int zeile) {
    Markieren(pl, zeile);
    pl.dialoge.antworten = {true};
    pl.p->fenster.PopupMenuPopup(1);
    pl.p->fenster.TerminLoeschen_MenuItem->trigger();
}

class ZweiPlaner : public ::testing::Test {
protected:
    void SetUp() override {
        Qt_App();
        Zeitzone("Europe/Berlin");
        ProgrammSchreiben("Rozova.exe");
        ProgrammSchreiben("Festora.exe");
    }
    void Starten(Planer& pl) {
        pl.p = std::make_unique<Wochora_Programm>(Dienste{dateien, uhr, starter, pl.dialoge});
        Aktiv_Zeigen(&pl.p->fenster);
        // Each keeps the week it read until the test lets it look again: the stale view.
        ASSERT_NE(pl.Nachschau(), nullptr);
        pl.Nachschau()->stop();
    }
    Termine Gespeichert() {
        if (!std::filesystem::exists(name)) return {};
        AufzeichnenderMelder m;
        TTerminTag t;
        TerminSpeicher({dateien, uhr, m}).TerminTag_Lesen(t, name);
        EXPECT_TRUE(m.meldungen.empty());
        Termine z;
        for (int k = 0; k < TerminTag_Anzahl(t); ++k)
            z.emplace_back(t.Termine[k].Beschreibung.Text(), t.Termine[k].Anfang_Stunde, t.Termine[k].Ende_Stunde);
        return z;
    }

    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 3, 16, 12)}; // Sunday: the week of Monday 10 March
    plattform::FehlerDateisystem dateien;
    plattform::AufzeichnenderStarter starter;
    const std::string name = "11. 03. 03.dat";
};

struct Fall {
    const char* was;
    Termine vorher;                         // Tuesday as both planners read it
    std::function<void(Planer&)> erster;    // what the first one saves
    std::function<void(Planer&)> zweiter;   // what the second one then does on the old view
    Termine nachher;                        // Tuesday's file afterwards
    const char* meldung;                    // what the second one is told, or nothing
};

TEST_F(ZweiPlaner, KeinTerminGehtVerloren) {
    Termine voll;
    for (int h = 0; h < 20; ++h) voll.emplace_back("t" + std::to_string(h), h, h);
    for (auto& t : voll) std::get<2>(t) = std::get<1>(t) + 1;
    voll.pop_back(); // 19, the first planner adds the 20th
    Termine voll20 = voll;
    voll20.emplace_back("Arzt", 19, 20);

    const Fall faelle[] = {
        {"neu an einem Tag, den der andere füllte", {},
         [](Planer& a) { Neu(a, "Arzt\t0800\t0900\n"); },
         [](Planer& b) { Neu(b, "Friseur\t1000\t1100\n"); },
         {{"Arzt", 8, 9}, {"Friseur", 10, 11}}, nullptr},
        {"neu, das sich nun überschneidet", {},
         [](Planer& a) { Neu(a, "Arzt\t0800\t0900\n"); },
         [](Planer& b) { Neu(b, "Friseur\t0830\t1000\n"); },
         {{"Arzt", 8, 9}}, "Zum Zeitpunkt des Terminanfangs ist bereits ein anderer Termin aktiv!"},
        {"neu an einem Tag, der voll wurde", voll,
         [](Planer& a) { Neu(a, "Arzt\t1900\t2000\n"); },
         [](Planer& b) { Neu(b, "Spaet\t2100\t2200\n"); },
         voll20, "An ihm stehen nun schon 20 Termine."},
        {"bearbeitet, was der andere änderte", {{"Arzt", 8, 9}},
         [](Planer& a) { Bearbeiten(a, 0, "\t0800\t1000\n"); },
         [](Planer& b) { Bearbeiten(b, 0, "\t0700\t0800\n"); },
         {{"Arzt", 8, 10}}, "diesen Termin geändert oder gelöscht"},
        {"bearbeitet, während der andere einen Termin hinzufügte", {{"Arzt", 8, 9}},
         [](Planer& a) { Neu(a, "Friseur\t1000\t1100\n"); },
         [](Planer& b) { Bearbeiten(b, 0, "\t0700\t0800\n"); },
         {{"Arzt", 7, 8}, {"Friseur", 10, 11}}, nullptr},
        {"löscht, was der andere löschte", {{"Arzt", 8, 9}, {"Friseur", 10, 11}},
         [](Planer& a) { Loeschen(a, 0); },
         [](Planer& b) { Loeschen(b, 0); },
         {{"Friseur", 10, 11}}, "diesen Termin geändert oder gelöscht"},
        {"löscht den letzten, während der andere einen hinzufügte", {{"Arzt", 8, 9}},
         [](Planer& a) { Neu(a, "Friseur\t1000\t1100\n"); },
         [](Planer& b) { Loeschen(b, 0); },
         {{"Friseur", 10, 11}}, nullptr},
        {"bearbeitet, während der andere den ganzen Tag löschte", {{"Arzt", 8, 9}},
         [](Planer& a) { Loeschen(a, 0); },
         [](Planer& b) { Bearbeiten(b, 0, "\t0700\t0800\n"); },
         {}, "diesen Termin geändert oder gelöscht"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        std::filesystem::remove(name);
        if (!f.vorher.empty()) {
            AufzeichnenderMelder m;
            Ablegen(TerminSpeicher({dateien, uhr, m}), Tag(f.vorher), name);
        }
        Planer a, b;
        Starten(a);
        Starten(b);
        ASSERT_EQ(Zeilen(b.Dienstag()), Zeilen(f.vorher));
        // Within one two-second step of the save stamp: the stamp alone cannot tell them apart.
        f.erster(a);
        f.zweiter(b);

        EXPECT_EQ(Gespeichert(), f.nachher);
        EXPECT_EQ(std::filesystem::exists(name), !f.nachher.empty());
        // The second planner shows the day as it is stored, and heard why its change is not.
        EXPECT_EQ(Zeilen(b.Dienstag()), Zeilen(f.nachher));
        EXPECT_TRUE(a.dialoge.texte().empty() || a.dialoge.texte() == std::vector<std::string>{
                                                                       "Möchten Sie den markierten Termin wirklich löschen?"});
        std::vector<std::string> info;
        for (const auto& e : b.dialoge.protokoll)
            if (e.art != "Bestätigen") info.push_back(e.art + ": " + e.text);
        if (f.meldung) {
            ASSERT_EQ(info.size(), 1u);
            EXPECT_NE(info[0].find("Information: "), std::string::npos) << info[0];
            EXPECT_NE(info[0].find(f.meldung), std::string::npos) << info[0];
        } else {
            EXPECT_TRUE(info.empty()) << info.front();
        }
        // The first one shows it too once it looks again, within two seconds.
        a.Nachschau()->start();
        const QStringList erwartet = Zeilen(f.nachher);
        QElapsedTimer uhrzeit;
        uhrzeit.start();
        while (Zeilen(a.Dienstag()) != erwartet && uhrzeit.elapsed() < 2000) QTest::qWait(20);
        EXPECT_EQ(Zeilen(a.Dienstag()), erwartet);
    }
}

// Another program's save shows within two seconds; while a dialog is open the list stays as
// it is, and the mark stays on the appointment the user picked.
TEST_F(ZweiPlaner, FremdeAenderungErscheintOhneZuStoeren) {
    {
        AufzeichnenderMelder m;
        Ablegen(TerminSpeicher({dateien, uhr, m}), Tag({{"Arzt", 8, 9}}), name);
    }
    Planer a;
    Starten(a);
    Markieren(a, 0);
    a.Nachschau()->start();
    auto anderer = [&](const Termine& t) {
        AufzeichnenderMelder m;
        Ablegen(TerminSpeicher({dateien, uhr, m}), Tag(t), name);
    };

    anderer({{"Fruehstueck", 7, 8}, {"Arzt", 8, 9}});
    QElapsedTimer zeit;
    zeit.start();
    while (a.Dienstag()->topLevelItemCount() != 2 && zeit.elapsed() < 2000) QTest::qWait(20);
    EXPECT_LT(zeit.elapsed(), 2000);
    EXPECT_EQ(Zeilen(a.Dienstag()), Zeilen(Termine{{"Fruehstueck", 7, 8}, {"Arzt", 8, 9}}));
    // Arzt moved down a row and is still the one marked.
    ASSERT_EQ(a.Dienstag()->selectedItems().size(), 1);
    EXPECT_EQ(a.Dienstag()->indexOfTopLevelItem(a.Dienstag()->selectedItems().front()), 1);

    // The editor is open for a while: nothing changes behind it; after it closes, the list
    // shows the other program's day.
    bool inDerZwischenzeit = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        anderer({{"Fruehstueck", 7, 8}});
        QTest::qWait(1500);
        inDerZwischenzeit = a.Dienstag()->topLevelItemCount() == 2;
        Tasten("!");
        if (w->isVisible()) w->close();
    });
    a.p->fenster.PopupMenuPopup(1);
    a.p->fenster.NeuTermin_MenuItem->trigger();
    EXPECT_TRUE(inDerZwischenzeit);
    zeit.restart();
    while (a.Dienstag()->topLevelItemCount() != 1 && zeit.elapsed() < 2000) QTest::qWait(20);
    EXPECT_EQ(Zeilen(a.Dienstag()), Zeilen(Termine{{"Fruehstueck", 7, 8}}));
    EXPECT_TRUE(a.dialoge.protokoll.empty());
}

} // namespace
