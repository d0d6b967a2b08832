#include "Anwendung.h"
#include "AufAb.h"
#include "Info_Unit.h"
#include "QtTesthilfe.h"
#include "Start.h"
#include "TestPlattform.h"
#include "Vorlesen.h"
#include "Zeichensatz.h"
#include "ZeitFeld.h"
#include "Zeitlesen.h"
#include "ui_Info_Unit.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace gemeinsam;

class GemeinsamFenster : public ::testing::Test {
protected:
    void SetUp() override { testhilfe::Qt_App(); }
};

// The time field as a user meets it: Tab from the field before selects it whole, and keys
// go to whatever has the focus. Typing over a selection fills its places from the first.
TEST_F(GemeinsamFenster, ZeitfeldWieEinBenutzerEsBedient) {
    struct Fall {
        const char* vorgabe;
        QString tasten; // after Tab from the field before (see testhilfe::Tasten)
        std::string gespeichert;
    };
    const Fall faelle[] = {
        {"", "0805", "08:05 Uhr"},
        {"12:34", "0805", "08:05 Uhr"},
        {"12:34", "9", "9 :   Uhr"},
        {"12:34", "1a4:3x0", "14:30 Uhr"},          // only digits count; colon and " Uhr" are skipped
        {"12:34", "143099", "14:30 Uhr"},           // nothing beyond the minute places
        {"12:34", "^>9", "92:34 Uhr"},              // Delete clears the place, the cursor stays
        {"12:34", "^>>", " 2:34 Uhr"},
        {"12:34", "$<", "12:3  Uhr"},               // Backspace clears the place before the cursor
        {"12:34", "$<<<7", "17:   Uhr"},
        {"12:34", "<", "  :   Uhr"},                // over the selection: all places cleared
        {"12:34", ">", "  :   Uhr"},
        {"12:34", "~", "07:45 Uhr"},                // paste over the selection
        {"12:34", "^~", "07:45 Uhr"},
        {"12:34", "x", "12:34 Uhr"},                // a letter over the selection changes nothing
    };
    QApplication::clipboard()->setText(QStringLiteral("07:45"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.vorgabe) + " / " + f.tasten.toStdString());
        QWidget fenster;
        QLineEdit vorher(&fenster);
        TZeitFeld feld(&fenster);
        feld.move(0, 30);
        feld.Text_Setzen(f.vorgabe);
        testhilfe::Aktiv_Zeigen(&fenster); // the focus opens in the field before
        ASSERT_EQ(testhilfe::Fokus(), &vorher);
        testhilfe::Tasten("\t");
        ASSERT_EQ(testhilfe::Fokus(), &feld);
        testhilfe::Tasten(f.tasten);
        EXPECT_EQ(feld.Text(), f.gespeichert);
        // Empty places show as 0 and read back as blanks.
        EXPECT_EQ(feld.text().toStdString(), gemeinsam::Zeichen_Ersetzen(f.gespeichert.substr(0, 5), ' ', '0') + " Uhr");
    }
}

// A double click on the hour selects it; typing replaces just the hour.
TEST_F(GemeinsamFenster, ZeitfeldDoppelklickAufDieStunde) {
    TZeitFeld feld;
    feld.Text_Setzen("08:30");
    testhilfe::Aktiv_Zeigen(&feld);
    // Between the two hour digits: behind the frame and margin, one digit in.
    const QPoint stunde(4 + feld.fontMetrics().horizontalAdvance(QStringLiteral("0")), feld.height() / 2);
    QTest::mouseDClick(&feld, Qt::LeftButton, {}, stunde);
    EXPECT_EQ(feld.selectedText(), "08");
    testhilfe::Tasten("12");
    EXPECT_EQ(feld.Text(), "12:30 Uhr");
}

TEST_F(GemeinsamFenster, Cp1252HinUndZurueck) {
    const QString text = QStringLiteral("Grüße für Jörg – 5 € „Ä“");
    const std::string bytes = NachCp1252(text);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(text.size()));
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 5]), 0x80); // €
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xFC);               // ü
    EXPECT_EQ(AusCp1252(bytes), text);
}

// A field keeps what a day file can hold: each tab or line break one blank, the rest of
// what cannot be stored left out, and the cursor stays behind the same character.
TEST_F(GemeinsamFenster, SpeicherbarMachenBehaeltWasGehtUndDenCursor) {
    struct Fall {
        QString ein;
        int pos;
        QString aus;
        int neuPos;
    };
    const Fall faelle[] = {
        {QStringLiteral("Grüße für Jörg – 5 €"), 5, QStringLiteral("Grüße für Jörg – 5 €"), 5},
        {QStringLiteral("a\tb"), 3, QStringLiteral("a b"), 3},
        {QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3"), 24, QStringLiteral("Zeile 1 Zeile 2 Zeile 3"), 23},
        {QStringLiteral("Ωmega Ω"), 7, QStringLiteral("mega "), 5},
        {QStringLiteral("x\u0001\u0085y"), 2, QStringLiteral("xy"), 1},
        {QStringLiteral("日本"), 2, QString(), 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ein.toStdString());
        QString text = f.ein;
        int pos = f.pos;
        EXPECT_EQ(Cp1252Validator().validate(text, pos), QValidator::Acceptable);
        EXPECT_EQ(text, f.aus);
        EXPECT_EQ(pos, f.neuPos);
    }
}

// Addresses of a build that names them; the dialog takes whatever it is given.
const Info_Adressen test_adressen{QStringLiteral("wochora.test/seite"), QStringLiteral("team@wochora.test")};

TEST_F(GemeinsamFenster, InfoLinksGehenAnDenStarterUndSonstNichts) {
    for (Programm p : {Programm::Wochora, Programm::Festora, Programm::Lunox, Programm::Rozova}) {
        plattform::AufzeichnenderStarter starter;
        TInfo_Fenster info(p, starter, nullptr, test_adressen);
        info.show();
        auto& ui = info.Ui();
        QTest::mouseClick(ui.Homepage_Label, Qt::LeftButton);
        QTest::mouseClick(ui.Mail_Label, Qt::LeftButton);
        for (QWidget* w : std::initializer_list<QWidget*>{ui.Download_Label, ui.Kontakt_Label, ui.ProductName,
                                                           ui.Version, ui.ProgramIcon, ui.Panel1})
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_EQ(starter.aufrufe.size(), 2u);
        EXPECT_EQ(starter.aufrufe[0].datei, "http://wochora.test/seite");
        EXPECT_EQ(starter.aufrufe[1].datei, "mailto:team@wochora.test");
        EXPECT_EQ(ui.ProductName->text(), Info_Fuer(p).ProductName);
        EXPECT_EQ(info.size(), QSize(272, Info_Fuer(p).ClientHoehe));
        EXPECT_EQ(ui.Comments->isVisible(), p != Programm::Wochora);
    }
}

// Every program shows the one version that --version prints, the project's.
TEST_F(GemeinsamFenster, InfoZeigtDieVersionDesAufrufs) {
    EXPECT_STREQ(gemeinsam::Version(), WOCHORA_VERSION);
    for (Programm p : {Programm::Wochora, Programm::Festora, Programm::Lunox, Programm::Rozova}) {
        plattform::AufzeichnenderStarter starter;
        TInfo_Fenster info(p, starter);
        EXPECT_EQ(info.Ui().Version->text(), QStringLiteral("Version " WOCHORA_VERSION));
    }
}

// A build that names no address shows neither its caption nor a link that leads nowhere.
TEST_F(GemeinsamFenster, InfoOhneAdresseZeigtKeinenLink) {
    const Info_Adressen faelle[] = {{}, {test_adressen.homepage, {}}, {{}, test_adressen.mail}};
    for (const Info_Adressen& a : faelle) {
        SCOPED_TRACE(a.homepage.toStdString() + "|" + a.mail.toStdString());
        plattform::AufzeichnenderStarter starter;
        TInfo_Fenster info(Programm::Festora, starter, nullptr, a);
        info.show();
        auto& ui = info.Ui();
        EXPECT_EQ(ui.Download_Label->isVisible(), !a.homepage.isEmpty());
        EXPECT_EQ(ui.Homepage_Label->isVisible(), !a.homepage.isEmpty());
        EXPECT_EQ(ui.Kontakt_Label->isVisible(), !a.mail.isEmpty());
        EXPECT_EQ(ui.Mail_Label->isVisible(), !a.mail.isEmpty());
        // Clicked where the hidden links would stand: nothing is opened.
        for (QLabel* l : {ui.Homepage_Label, ui.Mail_Label})
            if (!l->isVisible())
                QTest::mouseClick(ui.Panel1, Qt::LeftButton, {}, l->geometry().center());
        EXPECT_TRUE(starter.aufrufe.empty());
    }
}

// The links take the palette's colour for links, also when the palette turns dark while the
// dialog lives; what is painted is that colour, readable on the dark background.
TEST_F(GemeinsamFenster, InfoLinksInDerLinkfarbeDerPalette) {
    plattform::AufzeichnenderStarter starter;
    TInfo_Fenster info(Programm::Rozova, starter, nullptr, test_adressen);
    info.show();
    QLabel* mail = info.Ui().Mail_Label;
    EXPECT_EQ(mail->palette().color(mail->foregroundRole()), info.palette().color(QPalette::Link));

    QPalette dunkel = info.palette();
    dunkel.setColor(QPalette::Window, QColor(32, 32, 32));
    dunkel.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dunkel.setColor(QPalette::Link, QColor(140, 190, 255));
    info.setPalette(dunkel);
    for (QLabel* link : {info.Ui().Homepage_Label, mail}) {
        EXPECT_EQ(link->palette().color(link->foregroundRole()), QColor(140, 190, 255));
        EXPECT_EQ(link->palette().color(QPalette::Window), QColor(32, 32, 32));
        const QImage bild = link->grab().toImage();
        int linkfarbe = 0, blau = 0;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x) {
                const QColor c = bild.pixelColor(x, y);
                linkfarbe += c == QColor(140, 190, 255);
                blau += c == QColor(0, 0, 255);
            }
        EXPECT_GT(linkfarbe, 0) << "der Link ist nicht in der Linkfarbe gemalt";
        EXPECT_EQ(blau, 0) << "der Link ist fest blau gemalt";
    }
}

TEST_F(GemeinsamFenster, InfoSchliesstMitEnterUndEscape) {
    plattform::AufzeichnenderStarter starter;
    TInfo_Fenster info(Programm::Rozova, starter);
    for (int taste : {Qt::Key_Return, Qt::Key_Escape}) {
        testhilfe::Im_Naechsten_Modal([taste](QWidget* w) { QTest::keyClick(w, static_cast<Qt::Key>(taste)); });
        info.exec();
        EXPECT_FALSE(info.isVisible());
    }
    EXPECT_TRUE(starter.aufrufe.empty());
}

TEST_F(GemeinsamFenster, NameAusDerBeschriftung) {
    const std::pair<QString, QString> faelle[] = {
        {"Beschreibung:", "Beschreibung"},
        {"Am Ende der Weckzeit ausführen:", "Am Ende der Weckzeit ausführen"},
        {"&Jahr", "Jahr"},
        {"Ge&burtstage", "Geburtstage"},
        {"A && B: ", "A & B"},
        {"Dienstag, 2. März 2004", "Dienstag, 2. März 2004"},
        {"Ende&", "Ende"},
    };
    for (const auto& [text, name] : faelle) EXPECT_EQ(Name_Aus_Beschriftung(text), name) << text.toStdString();
}

// The walk finds what a screen reader would leave without a name: a field without a label,
// arrows without text, a list. Named through their labels, nothing is left, and a label's
// access key takes the user into its field.
TEST_F(GemeinsamFenster, UnbenannteBedienelementeWerdenGefunden) {
    QWidget fenster;
    fenster.setObjectName(QStringLiteral("fenster"));
    QLabel beschriftung(QStringLiteral("&Jahr:"), &fenster);
    QLineEdit feld(&fenster);
    feld.setObjectName(QStringLiteral("feld"));
    feld.move(0, 20);
    QToolButton pfeil(&fenster);
    pfeil.setObjectName(QStringLiteral("pfeil"));
    pfeil.setArrowType(Qt::UpArrow);
    pfeil.move(0, 50);
    QLabel tag(QStringLiteral("Dienstag, 2. März 2004"), &fenster);
    tag.move(0, 80);
    QTreeWidget liste(&fenster);
    liste.setObjectName(QStringLiteral("liste"));
    liste.move(0, 100);
    QLineEdit versteckt(&fenster);
    versteckt.hide();
    testhilfe::Aktiv_Zeigen(&fenster);

    EXPECT_EQ(testhilfe::Unbenannte_Bedienelemente(&fenster),
              (std::vector<std::string>{"fenster (Client) > feld (EditableText)", "fenster (Client) > pfeil (Button)",
                                        "fenster (Client) > liste (Tree)"}));

    Beschriften(&beschriftung, &feld);
    Beschriften(&tag, &liste);
    pfeil.setAccessibleName(QStringLiteral("Jahr erhöhen"));
    EXPECT_EQ(testhilfe::Unbenannte_Bedienelemente(&fenster), std::vector<std::string>{});
    EXPECT_EQ(testhilfe::Name(&feld), "Jahr");
    EXPECT_EQ(testhilfe::Beschriftet_Von(&feld), &beschriftung);
    EXPECT_EQ(testhilfe::Name(&liste), "Dienstag, 2. März 2004");
    // A new caption, given again, renames the list.
    tag.setText(QStringLiteral("Dienstag, 9. März 2004"));
    Beschriften(&tag, &liste);
    EXPECT_EQ(testhilfe::Name(&liste), "Dienstag, 9. März 2004");

    pfeil.setFocus();
    testhilfe::Zugriffstaste(&fenster, Qt::Key_J);
    EXPECT_EQ(testhilfe::Fokus(), &feld);

    // A window without any control fails the walk instead of passing it unseen.
    QWidget leer;
    leer.setObjectName(QStringLiteral("leer"));
    QLabel nur(QStringLiteral("Text"), &leer);
    leer.show();
    EXPECT_EQ(testhilfe::Unbenannte_Bedienelemente(&leer), std::vector<std::string>{"kein Bedienelement in leer"});
}

// The time field as a screen reader meets it: named by its label, told how a time is typed,
// its value the text shown, and each change announced as a line edit announces it.
TEST_F(GemeinsamFenster, ZeitfeldVorgelesen) {
    QWidget fenster;
    QLabel beschriftung(QStringLiteral("Anfangszeit:"), &fenster);
    TZeitFeld feld(&fenster);
    feld.move(0, 20);
    Beschriften(&beschriftung, &feld);
    feld.Text_Setzen("08:05 Uhr");
    testhilfe::Aktiv_Zeigen(&fenster);
    feld.setFocus();
    EXPECT_EQ(testhilfe::Unbenannte_Bedienelemente(&fenster), std::vector<std::string>{});
    EXPECT_EQ(testhilfe::Name(&feld), "Anfangszeit");
    EXPECT_NE(testhilfe::Beschreibung_Vorgelesen(&feld).find("0805 für 08:05 Uhr"), std::string::npos);
    EXPECT_EQ(testhilfe::Wert(&feld), "08:05 Uhr");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&feld);
    ASSERT_TRUE(a && a->textInterface());
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), "08:05 Uhr");

    // Each key leaves the field reading as it shows: clearing the selection, each digit,
    // Delete on the first place. (Qt's line edit announces each change to a listening
    // screen reader; offscreen none listens.)
    feld.selectAll();
    std::vector<std::string> werte;
    for (QChar taste : QStringLiteral("1234^>")) {
        testhilfe::Tasten(QString(taste));
        werte.push_back(testhilfe::Wert(&feld));
    }
    EXPECT_EQ(werte,
              (std::vector<std::string>{"10:00 Uhr", "12:00 Uhr", "12:30 Uhr", "12:34 Uhr", "12:34 Uhr", "02:34 Uhr"}));
    EXPECT_EQ(feld.Text(), " 2:34 Uhr");
}

// The year arrows say which way they move the year; the about dialog speaks in full.
TEST_F(GemeinsamFenster, JahrespfeileUndInfoVorgelesen) {
    QWidget fenster;
    QLineEdit jahr(&fenster);
    TAufAb pfeile(&fenster);
    pfeile.setGeometry(41, 0, 15, 21);
    pfeile.Verbinden(&jahr);
    testhilfe::Aktiv_Zeigen(&fenster);
    std::vector<std::string> namen;
    for (QToolButton* b : pfeile.findChildren<QToolButton*>()) namen.push_back(testhilfe::Name(b));
    EXPECT_EQ(namen, (std::vector<std::string>{"Jahr erhöhen", "Jahr verringern"}));

    for (Programm p : {Programm::Wochora, Programm::Festora, Programm::Lunox, Programm::Rozova}) {
        plattform::AufzeichnenderStarter starter;
        TInfo_Fenster info(p, starter);
        info.show();
        EXPECT_EQ(testhilfe::Unbenannte_Bedienelemente(&info), std::vector<std::string>{});
    }
}
