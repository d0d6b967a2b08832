#include "Info_Unit.h"
#include "QtTesthilfe.h"
#include "TestPlattform.h"
#include "ZeitFeld.h"
#include "Zeichensatz.h"
#include "ui_Info_Unit.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace gemeinsam;

class GemeinsamFenster : public ::testing::Test {
protected:
    void SetUp() override { testhilfe::Qt_App(); }
};

TEST_F(GemeinsamFenster, ZeitfeldNimmtNurZiffernUndUeberspringtDieFestenZeichen) {
    TZeitFeld feld;
    feld.show();
    EXPECT_EQ(feld.Text(), "  :   Uhr");
    EXPECT_EQ(feld.text(), "00:00 Uhr"); // empty places show as 0
    feld.setCursorPosition(0);
    QTest::keyClicks(&feld, "1a4:3x0");
    EXPECT_EQ(feld.Text(), "14:30 Uhr");
    QTest::keyClicks(&feld, "99"); // nothing beyond the minute places
    EXPECT_EQ(feld.Text(), "14:30 Uhr");
    QTest::keyClick(&feld, Qt::Key_Backspace);
    EXPECT_EQ(feld.Text(), "14:3  Uhr");
    QTest::keyClick(&feld, Qt::Key_Home);
    QTest::keyClick(&feld, Qt::Key_Delete);
    EXPECT_EQ(feld.Text(), " 4:3  Uhr");
    EXPECT_EQ(feld.text(), "04:30 Uhr");
    feld.Text_Setzen("00:00");
    EXPECT_EQ(feld.Text(), "00:00 Uhr");
    feld.Text_Setzen("08:05 Uhr");
    EXPECT_EQ(feld.Text(), "08:05 Uhr");
}

TEST_F(GemeinsamFenster, Cp1252HinUndZurueck) {
    const QString text = QStringLiteral("Grüße für Jörg – 5 € „Ä“");
    const std::string bytes = NachCp1252(text);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(text.size()));
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 5]), 0x80); // €
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xFC);               // ü
    EXPECT_EQ(AusCp1252(bytes), text);
    Cp1252Validator v;
    int pos = 0;
    QString gut = text, schlecht = QStringLiteral("Ωmega"), steuer = QStringLiteral("a\tb");
    EXPECT_EQ(v.validate(gut, pos), QValidator::Acceptable);
    EXPECT_EQ(v.validate(schlecht, pos), QValidator::Invalid);
    EXPECT_EQ(v.validate(steuer, pos), QValidator::Invalid);
}

TEST_F(GemeinsamFenster, InfoLinksGehenAnDenStarterUndSonstNichts) {
    for (Programm p : {Programm::Wochora, Programm::Festora, Programm::Lunox, Programm::Rozova}) {
        plattform::AufzeichnenderStarter starter;
        TInfo_Fenster info(p, starter);
        info.show();
        auto& ui = info.Ui();
        QTest::mouseClick(ui.Homepage_Label, Qt::LeftButton);
        QTest::mouseClick(ui.Mail_Label, Qt::LeftButton);
        for (QWidget* w : std::initializer_list<QWidget*>{ui.Download_Label, ui.Kontakt_Label, ui.ProductName,
                                                           ui.Version, ui.ProgramIcon, ui.Panel1})
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_EQ(starter.aufrufe.size(), 2u);
        EXPECT_EQ(starter.aufrufe[0].datei, "http://www.example.org/wochora");
        EXPECT_EQ(starter.aufrufe[1].datei, "mailto:kontakt@example.org");
        EXPECT_EQ(ui.ProductName->text(), Info_Fuer(p).ProductName);
        EXPECT_EQ(info.size(), QSize(272, Info_Fuer(p).ClientHoehe));
        EXPECT_EQ(ui.Comments->isVisible(), p != Programm::Wochora);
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
