// Every window of the four programs, filled with the longest texts that they show in use:
// each text must fit the place that the window gives it, with the application's own fonts, at
// the scale the test runs at (QT_SCALE_FACTOR 1.5 stands for 144 dpi). With WOCHORA_BILDER set
// to a folder, each window is also saved there as a picture.

#include "EinTag_Unit.h"
#include "Geburtstag_Unit.h"
#include "GeheZu_Unit.h"
#include "Info_Unit.h"
#include "Rozova_Unit.h"
#include "SiebenTage_Unit.h"
#include "Status_Unit.h"
#include "TerminBearbeiten_Unit.h"
#include "TestDialoge.h"
#include "TestPlattform.h"
#include "Testhilfe.h"
#include "Wochora_Unit.h"
#include "ui_EinTag_Unit.h"
#include "ui_Geburtstag_Unit.h"
#include "ui_GeheZu_Unit.h"
#include "ui_Rozova_Unit.h"
#include "ui_SiebenTage_Unit.h"
#include "ui_Status_Unit.h"
#include "ui_TerminBearbeiten_Unit.h"
#include "ui_Wochora_Unit.h"

#include "Anwendung.h"
#include "ZeitFeld.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace dateistrg;
using plattform::lokal;

namespace {

QApplication& Anwendung() {
    static QApplication* app = [] {
        // Offscreen unless the caller chose a platform (the pictures use the real one).
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
        // Offscreen, Qt reads the fonts of one folder only; Windows keeps its own in one, the
        // folder that the windows platform takes them from.
        if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") &&
            qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
            qputenv("QT_QPA_FONTDIR", QDir::fromNativeSeparators(qEnvironmentVariable("WINDIR") + "/Fonts").toUtf8());
#endif
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        gemeinsam::Anwendung_Einrichten(*a, Programm::Wochora, QStringLiteral("Wochora"));
        return a;
    }();
    return *app;
}

int Dpi() { return static_cast<int>(std::lround(96 * QGuiApplication::primaryScreen()->devicePixelRatio())); }

QString Name(const QWidget* w) {
    QString n = w->objectName();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            n.prepend(p->objectName() + '/');
    return n;
}

// A column whose texts are cut with "…" by design: the column of an appointment's description
// (up to 255 characters in a column of 141 or 157 pixels).
bool Darf_Kuerzen(const QAbstractItemView* v, int spalte) {
    return v->model()->headerData(spalte, Qt::Horizontal).toString() == QLatin1String("Termin");
}

// Walks a window and notes every text that does not fit its place, with the sizes.
class Pruefer {
public:
    QStringList schnitte;
    int texte = 0; // how many texts were measured, so that an empty walk shows

    void Fenster(QWidget* f) {
        Innerhalb(f);
        Widget(f);
        for (QWidget* w : f->findChildren<QWidget*>())
            if (w->isVisibleTo(f)) {
                Innerhalb(w);
                Widget(w);
            }
    }

private:
    void Vergleiche(const QWidget* w, const QString& text, QSize noetig, QSize platz) {
        ++texte;
        if (noetig.width() <= platz.width() && noetig.height() <= platz.height()) return;
        schnitte << QStringLiteral("%1: \u00BB%2\u00AB braucht %3\u00D7%4, hat %5\u00D7%6")
                        .arg(Name(w), text)
                        .arg(noetig.width())
                        .arg(noetig.height())
                        .arg(platz.width())
                        .arg(platz.height());
    }

    // A control that reaches over the edge of what holds it is cut there.
    void Innerhalb(QWidget* w) {
        QWidget* p = w->parentWidget();
        if (!p || w->isWindow() || qobject_cast<QAbstractScrollArea*>(p) || p->inherits("QAbstractScrollArea") ||
            w->objectName().startsWith(QLatin1String("qt_")))
            return;
        if (!p->rect().contains(w->geometry()))
            schnitte << QStringLiteral("%1 (%2, %3, %4\u00D7%5) reicht \u00FCber %6 (%7\u00D7%8)")
                            .arg(Name(w))
                            .arg(w->x())
                            .arg(w->y())
                            .arg(w->width())
                            .arg(w->height())
                            .arg(Name(p))
                            .arg(p->width())
                            .arg(p->height());
    }

    void Widget(QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w))
            Label(l);
        else if (auto* b = qobject_cast<QPushButton*>(w))
            Knopf(b);
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            Kaestchen(c, QStyle::SE_CheckBoxContents);
        else if (auto* r = qobject_cast<QRadioButton*>(w))
            Kaestchen(r, QStyle::SE_RadioButtonContents);
        else if (auto* k = qobject_cast<QComboBox*>(w))
            Auswahl(k);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            Feld(e);
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            Kopf(h);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w))
            Zellen(v);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            Gruppe(g);
    }

    void Label(QLabel* l) {
        const QString text = l->text();
        if (text.isEmpty()) return;
        const int m = l->margin();
        const QRect r = l->contentsRect().adjusted(m, m, -m, -m);
        const bool reich =
            l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize noetig;
        if (reich) {
            QTextDocument d;
            d.setDefaultFont(l->font());
            d.setDocumentMargin(0);
            d.setHtml(text);
            if (l->wordWrap()) d.setTextWidth(r.width());
            noetig = QSize(static_cast<int>(std::ceil(l->wordWrap() ? d.size().width() : d.idealWidth())),
                           static_cast<int>(std::ceil(d.size().height())));
        } else {
            const QFontMetrics fm(l->font());
            const int zeichen = l->buddy() ? Qt::TextShowMnemonic : 0;
            noetig = l->wordWrap()
                         ? fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap | zeichen, text).size()
                         : fm.size(zeichen, text);
        }
        Vergleiche(l, text, noetig, r.size());
    }

    // The label is drawn centred into the style's contents rectangle, which lies inside the
    // frame; what it holds is shown whole. (The style's button margin is padding that its
    // size hint asks for, like the 80 pixels that Fusion asks of every button; it cuts
    // nothing.)
    void Knopf(QPushButton* b) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        if (b->isDefault()) o.features |= QStyleOptionButton::DefaultButton;
        if (b->autoDefault()) o.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect r = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        Vergleiche(b, o.text, QFontMetrics(b->font()).size(Qt::TextShowMnemonic, o.text), r.size());
    }

    void Kaestchen(QAbstractButton* b, QStyle::SubElement teil) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        const QRect r = b->style()->subElementRect(teil, &o, b);
        Vergleiche(b, o.text, QFontMetrics(b->font()).size(Qt::TextShowMnemonic, o.text), r.size());
    }

    // Every item of the list, not only the one shown now; the styles draw the label one
    // pixel in from each side of the edit field.
    void Auswahl(QComboBox* k) {
        QStyleOptionComboBox o;
        o.initFrom(k);
        o.editable = k->isEditable();
        o.frame = k->hasFrame();
        o.subControls = QStyle::SC_All;
        const QRect r =
            k->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, k).adjusted(1, 0, -1, 0);
        const QFontMetrics fm(k->font());
        for (int i = 0; i < k->count(); ++i)
            Vergleiche(k, k->itemText(i), QSize(fm.horizontalAdvance(k->itemText(i)), fm.height()), r.size());
    }

    // QLineEdit keeps two pixels free on either side of its text inside the style's
    // contents rectangle. A field without a length limit (the description) scrolls its
    // text by design; the fields of fixed form (times, years) must show it whole.
    void Feld(QLineEdit* e) {
        if (e->displayText().isEmpty() || e->maxLength() == QLineEdit().maxLength()) return;
        QStyleOptionFrame o;
        o.initFrom(e);
        o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        o.midLineWidth = 0;
        o.state |= QStyle::State_Sunken;
        QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
        r.adjust(2, 0, -2, 0);
        const QFontMetrics fm(e->font());
        Vergleiche(e, e->displayText(), QSize(fm.horizontalAdvance(e->displayText()), fm.height()), r.size());
    }

    void Kopf(QHeaderView* h) {
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i)) continue;
            QStyleOptionHeader o;
            o.initFrom(h);
            o.section = i;
            o.orientation = h->orientation();
            o.text = h->model()->headerData(i, h->orientation()).toString();
            if (o.text.isEmpty()) continue;
            const QSize noetig = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), h);
            const QSize platz = h->orientation() == Qt::Horizontal ? QSize(h->sectionSize(i), h->height())
                                                                   : QSize(h->width(), h->sectionSize(i));
            Vergleiche(h, o.text, noetig, platz);
        }
    }

    // A cell's text with the delegate's own margins against the part of the cell that the
    // list shows.
    void Zellen(QAbstractItemView* v) {
        const QAbstractItemModel* m = v->model();
        if (!m) return;
        auto* baum = qobject_cast<QTreeView*>(v);
        for (int z = 0; z < m->rowCount(v->rootIndex()); ++z)
            for (int s = 0; s < m->columnCount(v->rootIndex()); ++s) {
                if (baum && baum->isColumnHidden(s)) continue;
                const QModelIndex i = m->index(z, s, v->rootIndex());
                const QString text = i.data(Qt::DisplayRole).toString();
                if (text.isEmpty() || Darf_Kuerzen(v, s)) continue;
                QRect zelle = v->visualRect(i);
                zelle.setLeft(std::max(zelle.left(), 0));
                zelle.setRight(std::min(zelle.right(), v->viewport()->width() - 1));
                QStyleOptionViewItem o;
                o.initFrom(v->viewport());
                o.widget = v;
                o.font = v->font();
                o.fontMetrics = QFontMetrics(o.font);
                o.rect = zelle;
                const QSize noetig = v->itemDelegateForIndex(i)->sizeHint(o, i);
                Vergleiche(v, text, noetig, zelle.size());
            }
    }

    void Gruppe(QGroupBox* g) {
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        o.textAlignment = g->alignment();
        const QRect r = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        const QFontMetrics fm(g->font());
        Vergleiche(g, o.text, fm.size(Qt::TextShowMnemonic, o.text),
                   QSize(std::min(r.width(), g->width() - r.left()), r.height()));
    }
};

// Shows a window as the program shows it, walks it, and keeps a picture of it when asked.
void Pruefen(QWidget* f, const QString& programm, const std::function<void()>& fuellen = {}) {
    f->show();
    QApplication::setActiveWindow(f);
    (void)QTest::qWaitForWindowExposed(f, 2000);
    QApplication::processEvents();
    if (fuellen) fuellen();
    QApplication::processEvents();
    Pruefer p;
    p.Fenster(f);
    EXPECT_GT(p.texte, 0) << f->objectName().toStdString();
    EXPECT_TRUE(p.schnitte.isEmpty()) << programm.toStdString() << " bei " << Dpi() << " dpi:\n  "
                                      << p.schnitte.join(QStringLiteral("\n  ")).toStdString();
    const QString ordner = qEnvironmentVariable("WOCHORA_BILDER");
    if (!ordner.isEmpty()) {
        const QString datei = QStringLiteral("%1/%2-%3-%4dpi.png").arg(ordner, programm, f->objectName()).arg(Dpi());
        EXPECT_TRUE(f->grab().save(datei)) << datei.toStdString();
    }
    f->hide();
}

// The longest captions of the calendar (Donnerstag, September) fall into the week of Monday
// 27 September 2027.
const auto Montag = MachDatum(2027, 9, 27);
const char* const Beschreibung = "Besprechung mit der Hausverwaltung wegen der Heizungsablesung im Keller";
const char* const Lange_Namen[] = {"Friederike Schneider", "Maximilian Bergmann", "Hans-J\xFCrgen M\xFCller"};

class TextPasst : public ::testing::Test {
protected:
    void SetUp() override {
        Anwendung();
        testhilfe::Zeitzone("Europe/Berlin");
    }
    // Full days: the lists scroll and their wide column narrows; the times are the widest.
    void Termine(Datum d, int erste_stunde = 0) {
        TTerminTag t;
        TerminTag_Leeren(t);
        for (int k = 0; k < 6; ++k) {
            auto& s = t.Termine[k];
            s.Beschreibung.Setzen(Beschreibung);
            s.Anfang_Stunde = static_cast<std::uint8_t>(erste_stunde + k);
            s.Anfang_Minute = k == 0 ? 0 : 58;
            s.Ende_Stunde = static_cast<std::uint8_t>(erste_stunde + k + 1);
            s.Ende_Minute = k == 0 ? 0 : 8;
        }
        testhilfe::AufzeichnenderMelder m;
        testhilfe::Ablegen(TerminSpeicher({dateien, uhr, m}), t, TerminDateiName(d));
    }
    void Geburtstage(Datum d) {
        TGeburtstagTag g;
        int k = 0;
        for (const char* n : Lange_Namen) {
            g.Geburtstage[k].Name.Setzen(n);
            g.Geburtstage[k++].Jahr = 1926;
        }
        testhilfe::AufzeichnenderMelder m;
        testhilfe::Ablegen(GeburtstagSpeicher({dateien, uhr, m}), GeburtstagDateiName(d), g);
    }

    testhilfe::TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2027, 9, 27, 13, 50)};
    plattform::FehlerDateisystem dateien;
    plattform::AufzeichnenderStarter starter;
    testhilfe::TestDialoge dialoge;
};

TEST_F(TextPasst, SchriftIstEineDerGewaehlten) {
    const QFont schrift = QApplication::font();
    const QFontInfo info(schrift);
    QFont fett = schrift;
    fett.setBold(true);
    fett.setPixelSize(13);
    std::printf("Schrift: %s %d px (fett 13 px: %s), Stil %s, Plattform %s, %d dpi (Faktor %.2f)\n",
                info.family().toUtf8().constData(), info.pixelSize(), QFontInfo(fett).family().toUtf8().constData(),
                QApplication::style()->name().toUtf8().constData(),
                QGuiApplication::platformName().toUtf8().constData(), Dpi(),
                QGuiApplication::primaryScreen()->devicePixelRatio());
    std::fflush(stdout);
    // A family that is not in the list means none of them was found: the layout would then
    // rest on whatever the system falls back to.
    EXPECT_TRUE(schrift.families().contains(info.family())) << info.family().toStdString();
    EXPECT_NE(info.family(), QLatin1String("MS Sans Serif"));
    EXPECT_EQ(info.pixelSize(), 11);
}

TEST_F(TextPasst, Wochora) {
    for (int d = 0; d < 7; ++d)
        Termine(PlusTage(Montag, d), d * 3);
    testhilfe::ProgrammSchreiben("Rozova.exe");
    testhilfe::ProgrammSchreiben("Festora.exe");
    Wochora_Programm p(Dienste{dateien, uhr, starter, dialoge});
    Pruefen(&p.fenster, "Wochora");
    EXPECT_EQ(p.fenster.Ui().Donnerstag_Label->text(), "Donnerstag, 30. September 2027");
    Pruefen(&p.editor, "Wochora", [&] {
        p.editor.setWindowTitle(QStringLiteral("Termin bearbeiten"));
        p.editor.Ui().Wochentag_Label->setText(QStringLiteral("Donnerstag, 30. September 2027"));
        p.editor.Ui().Beschreibung_Edit->setText(Beschreibung);
        p.editor.Ui().Anfang_MaskEdit->Text_Setzen("00:00 Uhr");
        p.editor.Ui().End_MaskEdit->Text_Setzen("23:58 Uhr");
    });
    Pruefen(&p.geheZu, "Wochora", [&] { p.geheZu.Ui().Monat_ComboBox->setCurrentIndex(8); });
    Pruefen(&p.info, "Wochora");
}

TEST_F(TextPasst, Festora) {
    uhr.stellen(lokal(2027, 9, 30, 9));
    Geburtstage(MachDatum(2027, 9, 30));
    Festora_Programm p(Dienste{dateien, uhr, starter, dialoge});
    Pruefen(&p.fenster, "Festora");
    EXPECT_EQ(p.fenster.Ui().Geburtstage_ListBox->count(), 3);
    Pruefen(&p.info, "Festora");
}

TEST_F(TextPasst, Lunox) {
    for (int d = 0; d < 7; ++d) {
        Termine(PlusTage(Montag, d), d == 0 ? 13 : d * 2);
        Geburtstage(PlusTage(Montag, d));
    }
    Lunox_Programm p(Dienste{dateien, uhr, starter, dialoge});
    Pruefen(&p.fenster, "Lunox");
    p.fenster.ButtonClick(p.fenster.Ui().Moduswechseln_Button);
    p.fenster.setObjectName(QStringLiteral("TSiebenTage_Fenster_Geburtstage"));
    Pruefen(&p.fenster, "Lunox");
    p.fenster.setObjectName(QStringLiteral("TSiebenTage_Fenster"));
    for (std::uint8_t modus : {std::uint8_t{0}, std::uint8_t{1}}) {
        p.modell.Erinnerung_Modus = modus;
        p.erinnerung.setObjectName(modus == 0 ? QStringLiteral("TEinTag_Fenster")
                                              : QStringLiteral("TEinTag_Fenster_Geburtstage"));
        Pruefen(&p.erinnerung, "Lunox");
        EXPECT_GT(p.erinnerung.Ui().Tag1_ListView->topLevelItemCount(), 0);
    }
    EXPECT_TRUE(dialoge.protokoll.empty());
    Pruefen(&p.info, "Lunox");
}

TEST_F(TextPasst, Rozova) {
    plattform::FakeSystemaktionen system;
    Rozova_Programm p(Dienste{dateien, uhr, starter, dialoge}, system);
    Pruefen(&p.fenster, "Rozova", [&] {
        p.fenster.Ui().Weckzeit_MaskEdit->Text_Setzen("00:00 Uhr");
        p.fenster.Ui().Aktion_ComboBox->setCurrentIndex(1);
    });
    const struct {
        std::uint8_t aktion;
        int breite;
        const char* anfang;
        const char* ende;
    } aktionen[] = {{1, 344, "Der Computer wird", "heruntergefahren..."},
                    {2, 320, "Der Computer wird", "neu gestartet..."},
                    {3, 312, "Der Benutzer wird", "abgemeldet..."}};
    for (const auto& a : aktionen) {
        p.status.setObjectName(QStringLiteral("TStatus_Fenster_%1").arg(a.aktion));
        p.status.SetAktion(a.aktion, a.breite, a.anfang, a.ende);
        p.status.Timer.stop();
        Pruefen(&p.status, "Rozova");
    }
    Pruefen(&p.info, "Rozova");
}

} // namespace
