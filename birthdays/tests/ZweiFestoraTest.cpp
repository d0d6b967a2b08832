// Two birthday planners on one working folder: each works on the day it last read, and no
// name that one of them saved is lost by the other's save.

#include "Geburtstag_Unit.h"
#include "QtTesthilfe.h"
#include "TestDialoge.h"
#include "Testhilfe.h"
#include "ui_Geburtstag_Unit.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;

namespace {

using Namen = std::vector<std::pair<std::string, int>>;

struct Festora {
    // Each program gets its own scripted dialogs: eingaben answer its input boxes, antworten its
    // questions, and protokoll records each shown dialog's art and text.
    TestDialoge dialoge;
    std::unique_ptr<Festora_Programm> p;
    QListWidget* Liste() { return p->fenster.Ui().Geburtstage_ListBox; }
    QStringList Zeilen() {
        QStringList l;
        for (int i = 0; i < Liste()->count(); ++i) l << Liste()->item(i)->text();
        return l;
    }
    // The window's timer, looked up by its object name; Starten stops it, so a program rereads the
    // shared folder only when a case starts the timer again.
    QTimer* Nachschau() { return p->fenster.findChild<QTimer*>(QStringLiteral("Nachschau")); }
};

// Expected list rows: the names alone, with the years dropped, in the order given, to compare with
// Festora::Zeilen.
QStringList Zeilen(const Namen& n) {
    QStringList l;
    for (const auto& [name, jahr] : n) l << QString::fromStdString(name);
    return l;
}

// The user's steps: the list's context menu, the input box answered with eingabe.
void Neu(Festora& f, const char* name) {
    // The answer is queued before the menu item is triggered, so it is there when the action asks
    // for it.
    f.dialoge.eingaben = {QString(name)};
    f.p->fenster.PopupMenuPopup();
    f.p->fenster.NeuerGeburtstag1->trigger();
}

void Markieren(Festora& f, int zeile) {
    auto* l = f.Liste();
    // Clicks the centre of the row's rectangle in the viewport, so row zeile is selected as a
    // user's click would select it; the row must be visible.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(zeile)).center());
}

void Bearbeiten(Festora& f, int zeile, const char* name) {
    Markieren(f, zeile);
    f.dialoge.eingaben = {QString(name)};
    f.p->fenster.PopupMenuPopup();
    f.p->fenster.Geburtstagbearbeiten1->trigger();
}

void Loeschen(Festora& f, int zeile) {
    Markieren(f, zeile);
    // The confirmation question is answered yes.
    f.dialoge.antworten = {true};
    f.p->fenster.PopupMenuPopup();
    f.p->fenster.Geburtstaglschen1->trigger();
}

class ZweiFestora : public ::testing::Test {
protected:
    void SetUp() override {
        Qt_App();
        Zeitzone("Europe/Berlin");
    }
    void Starten(Festora& f) {
        // Both programs share the fixture's file system, clock and starter, so they work on one
        // folder; only their dialogs differ.
        f.p = std::make_unique<Festora_Programm>(Dienste{dateien, uhr, starter, f.dialoge});
        Aktiv_Zeigen(&f.p->fenster);
        // Without the timer, a program would not notice the other's save, so its absence fails the
        // start.
        ASSERT_NE(f.Nachschau(), nullptr);
        f.Nachschau()->stop();
    }
    void Schreiben(const Namen& n) {
        TGeburtstagTag t;
        // A cleared day filled slot by slot with the names given, saved through the storage as an
        // earlier save would leave it.
        GeburtstagTag_Leeren(t);
        for (std::size_t k = 0; k < n.size(); ++k) {
            t.Geburtstage[k].Name.Setzen(n[k].first);
            t.Geburtstage[k].Jahr = n[k].second;
        }
        AufzeichnenderMelder m;
        Ablegen(GeburtstagSpeicher({dateien, uhr, m}), name, t);
    }
    Namen Gespeichert() {
        // No day file yet means no names, not a read error.
        if (!std::filesystem::exists(name)) return {};
        AufzeichnenderMelder m;
        TGeburtstagTag t;
        GeburtstagSpeicher({dateien, uhr, m}).GeburtstagTag_Lesen(name, t);
        // The stored file must read without any report, or the case fails.
        EXPECT_TRUE(m.meldungen.empty());
        Namen n;
        // Empty slots are skipped, so the names come back in slot order.
        for (const auto& g : t.Geburtstage)
            if (!g.Name.Leer()) n.emplace_back(g.Name.Text(), g.Jahr);
        return n;
    }

    TempOrdner ordner;
    // The clock stands at 2 July 2003, 09:00 local time, and every name in the cases carries the
    // year 2003.
    plattform::TestUhr uhr{lokal(2003, 7, 2, 9)};
    plattform::FehlerDateisystem dateien;
    plattform::AufzeichnenderStarter starter;
    // The day file for the clock's date, which both programs save to.
    const std::string name = "02. 07.dat";
};

// Entries of the calendar's year: picking one leaves the year field, and the day, as they are.
struct Fall {
    const char* was;
    // Fields: vorher is the day file before both programs start; erster runs in a, then zweiter in
    // b; nachher is the expected file and b's list; meldung is text that b's one Information or
    // Fehler message holds, or nullptr for no message.
    Namen vorher;
    std::function<void(Festora&)> erster, zweiter;
    Namen nachher;
    const char* meldung;
};

TEST_F(ZweiFestora, KeinGeburtstagGehtVerloren) {
    Namen neun;
    // N0 to N8 make nine names; with Zora they make ten, so a fills the day and b's Anna is
    // refused.
    for (int k = 0; k < 9; ++k) neun.emplace_back(std::string("N") + char('0' + k), 2003);
    Namen zehn = neun;
    zehn.emplace_back("Zora", 2003);

    const Fall faelle[] = {
        {"neu an einem Tag, den der andere füllte", {},
         [](Festora& a) { Neu(a, "Anna"); }, [](Festora& b) { Neu(b, "Bert"); },
         {{"Anna", 2003}, {"Bert", 2003}}, nullptr},
        {"neu an einem Tag, der voll wurde", neun,
         [](Festora& a) { Neu(a, "Zora"); }, [](Festora& b) { Neu(b, "Anna"); },
         zehn, "An ihm stehen nun schon 10 Geburtstage."},
        {"bearbeitet, was der andere änderte", {{"Anna", 2003}},
         [](Festora& a) { Bearbeiten(a, 0, "Anne"); }, [](Festora& b) { Bearbeiten(b, 0, "Anja"); },
         {{"Anne", 2003}}, "diesen Geburtstag geändert oder gelöscht"},
        {"bearbeitet, während der andere einen hinzufügte", {{"Bert", 2003}},
         [](Festora& a) { Neu(a, "Anna"); }, [](Festora& b) { Bearbeiten(b, 0, "Berta"); },
         {{"Anna", 2003}, {"Berta", 2003}}, nullptr},
        {"löscht, was der andere löschte", {{"Anna", 2003}, {"Bert", 2003}},
         [](Festora& a) { Loeschen(a, 0); }, [](Festora& b) { Loeschen(b, 0); },
         {{"Bert", 2003}}, "diesen Geburtstag geändert oder gelöscht"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // Each case starts without the previous case's file.
        std::filesystem::remove(name);
        if (!f.vorher.empty()) Schreiben(f.vorher);
        Festora a, b;
        Starten(a);
        Starten(b);
        // b shows the file as it was before a acts, so b's later action works on this earlier
        // read.
        ASSERT_EQ(b.Zeilen(), Zeilen(f.vorher));
        f.erster(a);
        f.zweiter(b);

        EXPECT_EQ(Gespeichert(), f.nachher);
        EXPECT_EQ(b.Zeilen(), Zeilen(f.nachher));
        std::vector<std::string> info;
        for (const auto& e : b.dialoge.protokoll)
            if (e.art == "Information" || e.art == "Fehler") info.push_back(e.text);
        if (f.meldung) {
            ASSERT_EQ(info.size(), 1u);
            EXPECT_NE(info[0].find(f.meldung), std::string::npos) << info[0];
        } else {
            EXPECT_TRUE(info.empty()) << info.front();
        }
        // a's timer runs again, polling every 20 ms for up to 2 s, until a shows the merged names
        // that b saved.
        a.Nachschau()->start();
        QElapsedTimer zeit;
        zeit.start();
        while (a.Zeilen() != Zeilen(f.nachher) && zeit.elapsed() < 2000) QTest::qWait(20);
        EXPECT_EQ(a.Zeilen(), Zeilen(f.nachher));
    }
}

} // namespace
