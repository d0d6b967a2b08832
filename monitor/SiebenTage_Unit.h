#pragma once
// The monitor's main window (the seven-day overview) and its reminder.

#include "Dateiwache.h"
#include "Dienste.h"
#include "EinTag_Unit.h"
#include "Info_Unit.h"
#include "MonitorModell.h"
#include "Vorwarnung.h"

#include <QActionGroup>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <memory>

class QPushButton;
class QSessionManager;
class QTreeWidget;
class Lunox_Programm;

namespace Ui {
class TSiebenTage_Fenster;
}

// What the watch says once when the program file was replaced by an update.
inline constexpr const char* Aktualisiert_Text =
    "Lunox wurde aktualisiert. Bis zum nächsten Anmelden erinnert noch die alte Version; "
    "um gleich zur neuen zu wechseln, beenden Sie Lunox über seine Übersicht und starten es neu.";

class TSiebenTage_Fenster : public QWidget {
    Q_OBJECT
public:
    explicit TSiebenTage_Fenster(Lunox_Programm& programm);
    ~TSiebenTage_Fenster() override;
    Ui::TSiebenTage_Fenster& Ui() { return *ui_; }
    QTreeWidget* Liste(int k) const { return listen_[k]; }

    QTimer Timer;
    // The look at the clock for the warnings before appointments: once a second from the
    // start on, whether the overview is shown or not, and also while a reminder is open.
    QTimer Vorwarn_Timer;
    // Also the look for an hour that came while a reminder stood open.

    void FormCreate();
    void FormShow();
    void SchreibeListen();
    void ButtonClick(QPushButton* sender);
    void TimerTimer();
    // The desktop session asks the program to end (log-off, shut-down).
    void Sitzungsende(QSessionManager& sitzung);
    // Another start of the monitor, or the tray icon, asks for the overview: it comes back
    // with the days read anew, in front. The watch goes on.
    void Uebersicht_Zeigen();
    // The installer asks the monitor to end before it replaces it: no question, since the
    // monitor holds nothing unsaved and nobody may be at the screen to answer.
    void Auf_Wunsch_Beenden();
    void Vorwarnen();
    // Tells the user once that the working folder went away, and once that it is back.
    void Ordner_Melden(dateistrg::Ordnerlage lage);
    // A new hour while a reminder stands unanswered: its appointments go out as a
    // notification, and the waiting window asks for attention.
    void Neben_Offener_Erinnerung(int stunde);
    // The user's lead time for the warnings (and the phones' alarms); changing it saves it.
    plattform::Vorwarnzeit Vorwarnzeit() const;
    void Vorwarnzeit_Setzen(plattform::Vorwarnzeit v);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool Darf_Schliessen();

    std::unique_ptr<Ui::TSiebenTage_Fenster> ui_;
    Lunox_Programm& p_;
    std::array<QTreeWidget*, 7> listen_{};
    bool gezeigt_ = false;
    bool aktualisierung_gemeldet_ = false;
    bool ordner_weg_gemeldet_ = false;
};

// The monitor's icon in the desktop's system tray: its menu shows the overview or ends the
// monitor, as the overview's own buttons would, and sets the lead time of the warnings.
class Lunox_Symbol {
public:
    explicit Lunox_Symbol(TSiebenTage_Fenster& fenster);
    QMenu menue;
    QMenu vorwarnung_menue;
    QActionGroup vorwarnung_gruppe{nullptr};
    QSystemTrayIcon symbol;
    QAction* Zeigen_Action;
    QAction* Ende_Action;

    // The lead times offered; a value set by hand in the setting is added while it holds.
    void Vorwarnung_Menue_Fuellen();

private:
    TSiebenTage_Fenster& fenster_;
};

// What the monitor needs beyond the other programs' services: where notifications go and
// the lead-time setting. Left out (tests, measurements): no notifications, 15 minutes, and a
// change is kept for the run only.
struct Erinnerungswege {
    plattform::Benachrichtiger* benachrichtiger = nullptr;
    std::function<plattform::Vorwarnzeit()> vorwarnzeit_lesen;
    // Empty on success, otherwise a German sentence for an error box.
    std::function<std::string(plattform::Vorwarnzeit)> vorwarnzeit_schreiben;
};

class Lunox_Programm {
public:
    explicit Lunox_Programm(Dienste d, Erinnerungswege w = {});

    Dienste dienste;
    Erinnerungswege wege;
    plattform::KeinBenachrichtiger kein_benachrichtiger;
    plattform::Benachrichtiger* benachrichtiger = nullptr;
    // Where notifications go from now on (the tray icon's, which exists only after the windows).
    void Benachrichtiger_Setzen(plattform::Benachrichtiger& b);
    // The program's own file (dienste.programmordner + "Lunox.exe"; none in the tests that
    // give no program folder), looked at once an hour.
    plattform::Dateiwache programmdatei;
    dateistrg::MonitorLeser leser;
    lunox::TMonitorModell modell;
    // The warnings read the day files without a word: a file that cannot be read gives no
    // warning, and its error box comes with the next reminder or overview that reads it.
    class Still final : public dateistrg::Melder {
        void Fehler(const std::string&) override {}
        void Hinweis(const std::string&) override {}
    } still;
    dateistrg::MonitorLeser stiller_leser;
    // A day's appointments as its file holds them now, read without a word (empty when the
    // file cannot be read).
    dateistrg::TTerminTag Stiller_Tag(dateistrg::Datum tag);
    plattform::Vorwarnzeit vorwarnzeit_ohne_einstellung = plattform::Vorwarnzeit_Standard;
    lunox::TVorwarnung vorwarnung;
    TSiebenTage_Fenster fenster;
    TInfo_Fenster info;
    TEinTag_Fenster erinnerung;
};
