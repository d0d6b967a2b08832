#include "Anwendung.h"
#include "Bilder.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QToolTip>
#include <QTranslator>
#include <QTreeWidget>

namespace gemeinsam {

#ifdef _WIN32
namespace {
// Windows' style lets the default button of the active window pulse, thirty pictures a second
// for as long as the window is active, which under wine costs the program and wineserver
// about a tenth of a core. The pulse is held at its first picture, the default button's look:
// the style asks it for every paint, so the button keeps that look, and a hover or a click
// still fades as before (the style replaces the pulse for it and starts it anew afterwards).
class PulsAnhalten final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::StyleAnimationUpdate && o->isWidgetType()) {
            for (QObject* kind : o->children()) {
                auto* puls = qobject_cast<QAbstractAnimation*>(kind);
                if (puls && puls->inherits("QWindowsVistaPulse") && puls->state() == QAbstractAnimation::Running) {
                    puls->pause();
                    puls->setCurrentTime(0);
                }
            }
        }
        return false;
    }
};
} // namespace
#endif

void Anwendung_Einrichten(QApplication& app, Programm p, const QString& titel) {
    QApplication::setApplicationName(titel);
    QApplication::setWindowIcon(Programmsymbol(p));
    // Docks and window lists find the menu entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(titel.toLower());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt's own texts (edit menus, calendar, standard buttons) in German.
    // The programs carry them where Qt has no translations folder of its own (Windows).
    auto* qt = new QTranslator(&app);
    for (const QString& ordner : {QStringLiteral(":/uebersetzungen"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
        if (qt->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"), ordner)) {
            QApplication::installTranslator(qt);
            break;
        }
    // The layout's pixel sizes were made for a narrow sans serif at 11 pixels. Windows' own
    // TrueType faces first, in the order in which they keep that layout (every Windows since
    // 2000 has the first, every one since XP the second); never the bitmap face of the old
    // name, which comes only in a few fixed sizes, larger than 11 pixels. Then the metric twin
    // that the Linux package depends on, and what a system without it has.
    QFont schrift = QApplication::font();
    schrift.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Segoe UI"),
                         QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                         QStringLiteral("DejaVu Sans Condensed")});
    schrift.setPixelSize(11);
    QApplication::setFont(schrift);
#ifdef _WIN32
    app.installEventFilter(new PulsAnhalten(&app));
#endif
}

namespace {

class Zellentipp final : public QObject {
public:
    explicit Zellentipp(QAbstractItemView* liste) : QObject(liste), liste_(liste) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        // The type first: while the list is being taken down, its viewport still sends events
        // here, and the list must not be asked anything then.
        if (e->type() != QEvent::ToolTip || o != liste_->viewport()) return false;
        const auto* h = static_cast<QHelpEvent*>(e);
        const QModelIndex zelle = liste_->indexAt(h->pos());
        const QString text = zelle.data(Qt::DisplayRole).toString();
        // What the cell would need to show its text whole, against what it has in sight.
        const QRect sichtbar = liste_->visualRect(zelle).intersected(liste_->viewport()->rect());
        QStyleOptionViewItem option;
        option.initFrom(liste_);
        option.rect = liste_->visualRect(zelle);
        const bool gekuerzt = zelle.isValid() && !text.isEmpty() &&
                              liste_->itemDelegateForIndex(zelle)->sizeHint(option, zelle).width() > sichtbar.width();
        if (gekuerzt)
            QToolTip::showText(h->globalPos(), text, liste_->viewport(), sichtbar);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView* liste_;
};

} // namespace

void Gekuerzte_Zellen_Zeigen(QAbstractItemView* liste) {
    liste->viewport()->installEventFilter(new Zellentipp(liste));
}

void Liste_Einrichten(QTreeWidget* liste) {
    Gekuerzte_Zellen_Zeigen(liste);
    liste->setRootIsDecorated(false);
    liste->setItemsExpandable(false);
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->setSortingEnabled(false);
    liste->header()->setSectionsClickable(false);
    liste->header()->setSectionsMovable(false);
    liste->header()->setStretchLastSection(false);
    liste->setColumnCount(3);
}

void Spalten_Setzen(QTreeWidget* liste, const QString (&titel)[3], const int (&breiten)[3]) {
    liste->setHeaderLabels({titel[0], titel[1], titel[2]});
    for (int i = 0; i < 3; ++i) liste->setColumnWidth(i, breiten[i]);
}

void Zeile_Hinzufuegen(QTreeWidget* liste, const QString& a, const QString& b, const QString& c) {
    auto* z = new QTreeWidgetItem(liste, {a, b, c});
    z->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void Tageslabel_Einrichten(QLabel* label) {
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(13);
    label->setFont(f);
}

QString Name_Aus_Beschriftung(const QString& text) {
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&&" stands for one ampersand; a single one only marks the access key.
        if (text[i] == u'&' && ++i == text.size()) break;
        name += text[i];
    }
    name = name.trimmed();
    if (name.endsWith(u':')) name.chop(1);
    return name.trimmed();
}

void Beschriften(QLabel* beschriftung, QWidget* feld) {
    beschriftung->setBuddy(feld);
    // Lists and tables read no buddy for their name; every control gets it spelled out.
    feld->setAccessibleName(Name_Aus_Beschriftung(beschriftung->text()));
}

void Festes_Fenster(QWidget* w, bool minimieren) {
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (minimieren) f |= Qt::WindowMinimizeButtonHint;
    w->setWindowFlags(f);
    w->setFixedSize(w->size());
}

bool Desktop_Platziert() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void Zentrieren(QWidget* w) {
    // The compositor ignores the position; Qt would still report it as the window's own.
    if (Desktop_Platziert()) return;
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        w->move(bildschirm->availableGeometry().center() - w->rect().center());
}

namespace {
// Moves its dialog to the screen's centre just before the window appears; a dialog left to
// itself would centre on its owner.
class BildschirmMitte final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) Zentrieren(static_cast<QWidget*>(o));
        return false;
    }
};
} // namespace

void Fester_Dialog(QDialog* d, int breite, int hoehe) {
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint);
    d->setFixedSize(breite, hoehe);
    d->installEventFilter(new BildschirmMitte(d));
}

QWidget* Besitzer_Fuer_Box() {
    if (QWidget* aktiv = QApplication::activeWindow()) return aktiv;
    if (!Desktop_Platziert()) return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) return w;
    return nullptr;
}

} // namespace gemeinsam
