#include "SiebenTage_Unit.h"
#include "Anwendung.h"
#include "ui_SiebenTage_Unit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSessionManager>

#include <algorithm>

Lunox_Programm::Lunox_Programm(Dienste d, Erinnerungswege w)
    : dienste(d), wege(std::move(w)),
      programmdatei(d.dateien, d.programmordner.empty() ? "" : d.programmordner + "Lunox.exe"),
      leser({d.dateien, d.uhr, d.dialoge}), modell(leser), stiller_leser({d.dateien, d.uhr, still}),
      vorwarnung([this](dateistrg::Datum tag) { return Stiller_Tag(tag); }, [this] { return fenster.Vorwarnzeit(); }),
      fenster(*this), info(Programm::Lunox, d.starter, &fenster), erinnerung(modell) {
    Benachrichtiger_Setzen(wege.benachrichtiger ? *wege.benachrichtiger : kein_benachrichtiger);
}

dateistrg::TTerminTag Lunox_Programm::Stiller_Tag(dateistrg::Datum tag) {
    dateistrg::TTerminTag t;
    dateistrg::Tag_Laden(
        stiller_leser, dateistrg::TerminDateiName(tag), t,
        [this](dateistrg::TTerminTag& z, const std::string& n) { stiller_leser.TerminTag_Lesen(z, n); },
        dateistrg::TerminTag_Leeren);
    return t;
}

void Lunox_Programm::Benachrichtiger_Setzen(plattform::Benachrichtiger& b) {
    if (benachrichtiger) benachrichtiger->angeklickt = nullptr;
    benachrichtiger = &b;
    erinnerung.Benachrichtiger = &b;
    // A click on a notification brings the open reminder forward; with none open (a warning,
    // or a reminder already closed), the overview.
    b.angeklickt = [this](std::uint32_t) {
        if (erinnerung.isVisible()) {
            erinnerung.raise();
            erinnerung.activateWindow();
        } else {
            fenster.Uebersicht_Zeigen();
        }
    };
}

TSiebenTage_Fenster::TSiebenTage_Fenster(Lunox_Programm& programm)
    : ui_(std::make_unique<Ui::TSiebenTage_Fenster>()), p_(programm) {
    ui_->setupUi(this);
    gemeinsam::Festes_Fenster(this, true);
    listen_ = {ui_->Tag1_ListView, ui_->Tag2_ListView, ui_->Tag3_ListView, ui_->Tag4_ListView,
               ui_->Tag5_ListView, ui_->Tag6_ListView, ui_->Tag7_ListView};
    for (QLabel* l : {ui_->Tag1_Label, ui_->Tag2_Label, ui_->Tag3_Label, ui_->Tag4_Label, ui_->Tag5_Label,
                      ui_->Tag6_Label, ui_->Tag7_Label})
        gemeinsam::Tageslabel_Einrichten(l);
    for (QTreeWidget* l : listen_)
        gemeinsam::Liste_Einrichten(l);
    for (QPushButton* b : {ui_->Info_Button, ui_->Hide_Button, ui_->Moduswechseln_Button, ui_->Ende_Button})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
    Timer.setInterval(100);
    connect(&Timer, &QTimer::timeout, this, &TSiebenTage_Fenster::TimerTimer);
    Vorwarn_Timer.setInterval(1000);
    connect(&Vorwarn_Timer, &QTimer::timeout, this, &TSiebenTage_Fenster::Vorwarnen);
    Vorwarn_Timer.start();
    p_.modell.Ordner_Gemeldet = [this](dateistrg::Ordnerlage lage) { Ordner_Melden(lage); };
    FormCreate();
}

void TSiebenTage_Fenster::Vorwarnen() {
    // The working folder is looked at here, once a second whatever is shown. While it is
    // away the warnings rest too: the clock is not looked at, so that once it is back the
    // warnings that fell into the gap come late rather than never.
    p_.modell.Ordner_Pruefen();
    if (p_.modell.Ordner_Fehlt()) return;
    const auto jetzt = p_.dienste.uhr.jetzt();
    if (auto n = p_.vorwarnung.Pruefen(jetzt)) p_.vorwarnung.Gezeigt(p_.benachrichtiger->zeigen(*n));
    for (const std::uint32_t nummer : p_.vorwarnung.Abgelaufen(jetzt))
        p_.benachrichtiger->schliessen(nummer);
    // The watch's own timer does not tick while the reminder that it opened stands open; this
    // one does.
    p_.modell.Neben_Offen_Pruefen([this](int stunde) { Neben_Offener_Erinnerung(stunde); });
}

void TSiebenTage_Fenster::Ordner_Melden(dateistrg::Ordnerlage lage) {
    if (lage == dateistrg::Ordnerlage::Gegangen) {
        ordner_weg_gemeldet_ = true;
        p_.benachrichtiger->zeigen(lunox::Ordner_Weg_Benachrichtigung(p_.modell.Ordner()));
        return;
    }
    // Back: said only after its going was; a folder swapped between two looks just counts as
    // read anew.
    if (ordner_weg_gemeldet_) {
        ordner_weg_gemeldet_ = false;
        p_.benachrichtiger->zeigen(lunox::Ordner_Zurueck_Benachrichtigung(p_.modell.Ordner()));
    }
    // The overview shows the days of the folder as it is now; from the event loop, since this
    // may come from within a loading.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) FormShow();
    });
}

plattform::Vorwarnzeit TSiebenTage_Fenster::Vorwarnzeit() const {
    return p_.wege.vorwarnzeit_lesen ? p_.wege.vorwarnzeit_lesen() : p_.vorwarnzeit_ohne_einstellung;
}

void TSiebenTage_Fenster::Vorwarnzeit_Setzen(plattform::Vorwarnzeit v) {
    if (!p_.wege.vorwarnzeit_schreiben) {
        p_.vorwarnzeit_ohne_einstellung = v;
        return;
    }
    const std::string fehler = p_.wege.vorwarnzeit_schreiben(v);
    if (!fehler.empty()) p_.dienste.dialoge.Fehler(fehler);
}

TSiebenTage_Fenster::~TSiebenTage_Fenster() = default;

void TSiebenTage_Fenster::FormCreate() { p_.modell.FormCreate(); }

void TSiebenTage_Fenster::showEvent(QShowEvent* e) {
    if (!gezeigt_) {
        gezeigt_ = true;
        FormShow();
    }
    QWidget::showEvent(e);
}

void TSiebenTage_Fenster::FormShow() {
    QLabel* labels[7] = {ui_->Tag1_Label, ui_->Tag2_Label, ui_->Tag3_Label, ui_->Tag4_Label,
                         ui_->Tag5_Label, ui_->Tag6_Label, ui_->Tag7_Label};
    for (int k = 0; k < 7; ++k) {
        labels[k]->setText(QString::fromStdString(p_.modell.Tagestitel(k)));
        labels[k]->adjustSize();
        gemeinsam::Beschriften(labels[k], listen_[k]);
    }
    const bool termine = p_.modell.Anzeige_Modus == lunox::Termine;
    setWindowTitle(termine ? QStringLiteral("Die Termine der nächsten 7 Tage")
                           : QStringLiteral("Die Geburtstage der nächsten 7 Tage"));
    ui_->Moduswechseln_Button->setText(termine ? QStringLiteral("&Geburtstage") : QStringLiteral("&Termine"));
    for (QTreeWidget* l : listen_)
        Spalten_Zeigen(l, p_.modell.Anzeige_Modus);
    p_.modell.SiebenTage_Laden();
    SchreibeListen();
}

// SchreibeTerminListe and SchreibeGeburtstagListe in one: the model gives the rows of the
// current view.
void TSiebenTage_Fenster::SchreibeListen() {
    const auto modus = p_.modell.Anzeige_Modus;
    const int weit = lunox::Spalten_Fuer(modus).Weite_Spalte;
    for (int k = 0; k < 7; ++k) {
        Zeilen_Zeigen(listen_[k], modus, p_.modell.Zeilen(k));
        listen_[k]->setColumnWidth(weit, lunox::Weite_Breite(modus, k, listen_[k]->topLevelItemCount()));
    }
}

void TSiebenTage_Fenster::ButtonClick(QPushButton* b) {
    if (b == ui_->Ende_Button) {
        close();
    } else if (b == ui_->Hide_Button) {
        Timer.start();
        hide();
    } else if (b == ui_->Info_Button) {
        p_.info.exec();
    } else if (b == ui_->Moduswechseln_Button) {
        p_.modell.Modus_Wechseln();
        FormShow();
    }
}

void TSiebenTage_Fenster::Uebersicht_Zeigen() {
    if (!isVisible()) {
        FormShow();
        show();
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TSiebenTage_Fenster::Auf_Wunsch_Beenden() {
    Timer.stop();
    // exit(), not quit(): quit() closes the windows first, and the shown overview would ask
    // its question. exit() also leaves a reminder or a question open in its own event loop.
    QCoreApplication::exit(0);
}

Lunox_Symbol::Lunox_Symbol(TSiebenTage_Fenster& fenster) : fenster_(fenster) {
    Zeigen_Action = menue.addAction(QStringLiteral("Übersicht &zeigen"));
    vorwarnung_menue.setTitle(QStringLiteral("&Vorwarnung"));
    menue.addMenu(&vorwarnung_menue);
    Vorwarnung_Menue_Fuellen();
    // Read anew each time: the setting may have been changed by hand meanwhile.
    QObject::connect(&vorwarnung_menue, &QMenu::aboutToShow, &fenster, [this] { Vorwarnung_Menue_Fuellen(); });
    Ende_Action = menue.addAction(QStringLiteral("Be&enden"));
    QObject::connect(Zeigen_Action, &QAction::triggered, &fenster, &TSiebenTage_Fenster::Uebersicht_Zeigen);
    QObject::connect(Ende_Action, &QAction::triggered, &fenster, &QWidget::close);
    QObject::connect(&symbol, &QSystemTrayIcon::activated, &fenster, [&fenster](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger) fenster.Uebersicht_Zeigen();
    });
    symbol.setIcon(QApplication::windowIcon());
    symbol.setToolTip(QStringLiteral("Lunox"));
    symbol.setContextMenu(&menue);
    symbol.show();
}

void TSiebenTage_Fenster::TimerTimer() {
    const auto stunde = p_.modell.Letzte_Stunde;
    p_.modell.Wache_Schritt([this] { p_.erinnerung.exec(); });
    // At each new hour, after its reminders: an update replaces the program file under the
    // running monitor, which would remind as the old version until the next login. Said
    // once; ending and starting again is the user's choice, the watch is not cut off.
    if (p_.modell.Letzte_Stunde != stunde && !aktualisierung_gemeldet_ && p_.programmdatei.Ersetzt()) {
        aktualisierung_gemeldet_ = true;
        p_.dienste.dialoge.Hinweis(Aktualisiert_Text);
    }
}

void TSiebenTage_Fenster::Neben_Offener_Erinnerung(int stunde) {
    // The window that waits (the reminder, or the message over it) asks the desktop to show
    // that it waits: the task bar's urgency.
    QWidget* wartet = QApplication::activeModalWidget();
    QApplication::alert(wartet ? wartet : &p_.erinnerung);
    dateistrg::TTerminTag tag = p_.Stiller_Tag(dateistrg::DatumVon(p_.dienste.uhr.jetzt()));
    lunox::Termine_Filtern(tag, stunde);
    lunox::Erinnerung e;
    e.Titel = "Die Termine der nächsten 2 Stunden";
    e.Zeilen = lunox::Terminzeilen(tag);
    if (e.Zeilen.empty()) return;
    if (p_.erinnerung.Vorab_Nr != 0) p_.benachrichtiger->schliessen(p_.erinnerung.Vorab_Nr);
    p_.erinnerung.Vorab_Nr = p_.benachrichtiger->zeigen(lunox::Erinnerung_Als_Benachrichtigung(e, lunox::Termine));
}

bool TSiebenTage_Fenster::Darf_Schliessen() {
    // Hidden, the monitor ends without a question (log-off, shut-down); shown, also
    // minimised, it asks.
    return !isVisible() || p_.dienste.dialoge.Bestaetigen("Möchten Sie das Lunox wirklich beenden?");
}

void TSiebenTage_Fenster::closeEvent(QCloseEvent* e) {
    if (!Darf_Schliessen()) {
        e->ignore();
        return;
    }
    e->accept();
    Timer.stop();
    QApplication::quit();
}

void TSiebenTage_Fenster::Sitzungsende(QSessionManager& sitzung) {
    bool gefragt = false;
    const bool erlaubt = lunox::Sitzungsende_Erlaubt(
        isVisible(),
        [&] {
            gefragt = true;
            return sitzung.allowsInteraction();
        },
        [this] { return Darf_Schliessen(); });
    if (gefragt) sitzung.release();
    if (!erlaubt) sitzung.cancel();
}

void Lunox_Symbol::Vorwarnung_Menue_Fuellen() {
    vorwarnung_menue.clear();
    const plattform::Vorwarnzeit jetzt = fenster_.Vorwarnzeit();
    std::vector<std::pair<plattform::Vorwarnzeit, QString>> wahl{
        {std::nullopt, QStringLiteral("&Aus")},     {5, QStringLiteral("&5 Minuten vorher")},
        {10, QStringLiteral("1&0 Minuten vorher")}, {15, QStringLiteral("1&5 Minuten vorher")},
        {30, QStringLiteral("&30 Minuten vorher")}, {60, QStringLiteral("&1 Stunde vorher")}};
    if (std::none_of(wahl.begin(), wahl.end(), [&](const auto& w) { return w.first == jetzt; }))
        wahl.emplace_back(jetzt, QStringLiteral("%1 Minuten vorher").arg(*jetzt));
    for (const auto& [wert, text] : wahl) {
        QAction* a = vorwarnung_menue.addAction(text);
        a->setCheckable(true);
        a->setChecked(wert == jetzt);
        vorwarnung_gruppe.addAction(a);
        QObject::connect(a, &QAction::triggered, &fenster_, [this, w = wert] { fenster_.Vorwarnzeit_Setzen(w); });
    }
}
