// What a waiting program costs: CPU time per minute of the monitor while it watches
// (hidden, every 100 ms), of the alarm clock while it is armed (asleep until the wake moment,
// a look at the clock once a second) and without being armed, and of the
// week planner looking at its seven day files for other programs' changes (every second),
// each beside a bare QTimer of the same interval that only reads the clock. Offscreen; the
// planner in a folder of its own with a week of full days.
// Offscreen unless QT_QPA_PLATFORM names another platform (xcb on Xvfb: a hidden window
// loses the focus there, and with it the cursor's blinking, as on a desktop).
// Fokus-<Programm> shows a program's main window active, with the keyboard focus where the
// program puts it, repaints it once and counts the paint events per widget and lists what the
// style animates; Fokus-Leer is the yardstick of bench/fokus_vergleich.sh, a bare window with
// a focused QLineEdit under the same style and font.
//   leerlauf_messen Lunox|Rozova|RozovaOhne|RozovaOffen|Wochora|Standardknopf|OhneStandardknopf|Takt100|Takt1|Takt1000
//                   |Fokus-Wochora|Fokus-Festora|Fokus-Lunox|Fokus-Rozova|Fokus-Leer [seconds]
// prints "<CPU ms> <seconds>", for Fokus-… "<CPU ms> <seconds> <paint events>"; with
// LEERLAUF_ANFANG set, first a line "anfang" when the measurement begins

#include "Anwendung.h"
#include "Geburtstag_Unit.h"
#include "Rozova_Unit.h"
#include "SiebenTage_Unit.h"
#include "TestDialoge.h"
#include "TestPlattform.h"
#include "Testhilfe.h"
#include "Wochora_Unit.h"
#include "ui_Rozova_Unit.h"
#include "ui_SiebenTage_Unit.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QStyle>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <uxtheme.h>
#else
#include <sys/resource.h>
#endif

namespace {
double CpuMs() {
#ifdef _WIN32
    FILETIME anfang, ende, kern, benutzer;
    GetProcessTimes(GetCurrentProcess(), &anfang, &ende, &kern, &benutzer);
    const auto ms = [](const FILETIME& f) {
        return ((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e4;
    };
    return ms(kern) + ms(benutzer);
#else
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
#endif
}

// Counts the paint events of every widget, by class and object name, while it is on.
class Malzaehler : public QObject {
public:
    bool an = false;
    long gesamt = 0;
    std::map<std::string, long> je_widget;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (an && e->type() == QEvent::Paint) {
            ++gesamt;
            ++je_widget[std::string(o->metaObject()->className()) + " " + o->objectName().toStdString()];
        }
        return false;
    }
};

// The main window shown and active; the focus where the program put it.
void Aktiv_Zeigen(QWidget& fenster) {
    fenster.show();
    fenster.activateWindow();
    fenster.raise();
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s Lunox|Rozova|Wochora|Takt100|Takt1|Takt1000 [Sekunden]\n", argv[0]);
        return 2;
    }
    const std::string was = argv[1];
    const int sekunden = argc > 2 ? std::stoi(argv[2]) : 30;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testhilfe::TestDialoge dialoge;
    plattform::AufzeichnenderStarter starter;
    plattform::FakeSystemaktionen system;
    Dienste d{plattform::systemDateisystem(), plattform::systemUhr(), starter, dialoge};
    std::unique_ptr<Lunox_Programm> lunox;
    std::unique_ptr<Rozova_Programm> rozova;
    std::unique_ptr<Wochora_Programm> wochora;
    std::unique_ptr<Festora_Programm> festora;
    std::unique_ptr<QWidget> leer;
    QWidget* fokus_fenster = nullptr;
    Malzaehler maler;
    const bool fokus = was.rfind("Fokus-", 0) == 0;
    if (fokus) {
        app.installEventFilter(&maler);
        // As the programs set themselves up (font, translations); the bare window too.
        const Programm programm = was == "Fokus-Festora" ? Programm::Festora
                                  : was == "Fokus-Lunox"  ? Programm::Lunox
                                  : was == "Fokus-Rozova" ? Programm::Rozova
                                                          : Programm::Wochora;
        gemeinsam::Anwendung_Einrichten(app, programm, QString::fromStdString(was.substr(6)));
    }
    QTimer bar;
    if (was == "Fokus-Leer") {
        leer = std::make_unique<QWidget>();
        auto* feld = new QLineEdit(leer.get());
        auto* layout = new QVBoxLayout(leer.get());
        layout->addWidget(feld);
        leer->setWindowTitle(QStringLiteral("Leer"));
        leer->resize(400, 300);
        Aktiv_Zeigen(*leer);
        feld->setFocus();
        fokus_fenster = leer.get();
    } else if (was == "Fokus-Lunox") {
        lunox = std::make_unique<Lunox_Programm>(d);
        fokus_fenster = &lunox->fenster;
    } else if (was == "Fokus-Rozova") {
        rozova = std::make_unique<Rozova_Programm>(d, system);
        fokus_fenster = &rozova->fenster;
    } else if (was == "Fokus-Festora") {
        festora = std::make_unique<Festora_Programm>(d);
        fokus_fenster = &festora->fenster;
    } else if (was == "Lunox") {
        lunox = std::make_unique<Lunox_Programm>(d);
        lunox->fenster.show();
        lunox->fenster.Ui().Hide_Button->click(); // hidden and watching
    } else if (was == "Standardknopf" || was == "OhneStandardknopf") {
        // A shown, active window with one button, once as the default button, once not: the
        // style may animate a default button.
        auto* fenster = new QDialog;
        auto* knopf = new QPushButton(QStringLiteral("OK"), fenster);
        knopf->setDefault(was == "Standardknopf");
        knopf->setAutoDefault(was == "Standardknopf");
        fenster->show();
        fenster->activateWindow();
        QTimer::singleShot(2000, fenster, [fenster] {
            std::fprintf(stderr, "Stil %s, aktiv %d\n", qPrintable(QApplication::style()->name()),
                         fenster->isActiveWindow());
        });
    } else if (was == "RozovaOhne" || was == "RozovaOffen") {
        // Not armed: hidden, or shown and active with the cursor in the wake time.
        rozova = std::make_unique<Rozova_Programm>(d, system);
        rozova->fenster.show();
        rozova->fenster.activateWindow();
        if (was == "RozovaOhne") rozova->fenster.hide();
    } else if (was == "Rozova") {
        rozova = std::make_unique<Rozova_Programm>(d, system);
        rozova->fenster.show();
        // Armed for a moment a day away: the clock check ticks and never fires.
        const QString feld = QDateTime::currentDateTime().addSecs(-60).toString(QStringLiteral("HH:mm"));
        rozova->fenster.Ui().Weckzeit_MaskEdit->Text_Setzen(feld.toStdString());
        rozova->fenster.Ui().Start_Button->click();
    } else if (was == "Wochora" || was == "Fokus-Wochora") {
        const auto ordner = std::filesystem::temp_directory_path() /
                            ("wochora-leerlauf-" + std::to_string(QCoreApplication::applicationPid()));
        std::filesystem::create_directories(ordner);
        std::filesystem::current_path(ordner);
        wochora = std::make_unique<Wochora_Programm>(d);
        // Every shown day holds 20 appointments, so that a look that read the files would show.
        dateistrg::TTerminTag voll;
        dateistrg::TerminTag_Leeren(voll);
        for (int k = 0; k < 20; ++k) {
            voll.Termine[k].Beschreibung.Setzen("Termin");
            voll.Termine[k].Anfang_Stunde = static_cast<std::uint8_t>(k);
            voll.Termine[k].Ende_Stunde = static_cast<std::uint8_t>(k);
            voll.Termine[k].Anfang_Minute = 0;
            voll.Termine[k].Ende_Minute = 30;
        }
        const auto montag = dateistrg::Wochenanfang(dateistrg::DatumVon(plattform::systemUhr().jetzt()));
        for (int i = 0; i < 7; ++i)
            testhilfe::Ablegen(wochora->speicher, voll, dateistrg::TerminDateiName(dateistrg::PlusTage(montag, i)));
        dialoge.antworten = {true};
        wochora->fenster.show();
        if (fokus) fokus_fenster = &wochora->fenster;
    } else {
        // The yardstick: a timer of the same kind and interval that reads the clock.
        const bool schnell = was == "Takt1";
        if (schnell) bar.setTimerType(Qt::PreciseTimer);
        bar.setInterval(schnell ? 1 : was == "Takt1000" ? 1000 : 100);
        QObject::connect(&bar, &QTimer::timeout, [] {
            volatile auto t = std::chrono::system_clock::now();
            (void)t;
        });
        bar.start();
    }
    if (fokus_fenster && !leer) Aktiv_Zeigen(*fokus_fenster);

    // Measured after the start-up has settled.
    double anfang = 0;
    const int vorlauf = fokus ? 2000 : 1000;
    QTimer::singleShot(vorlauf, [&] {
        if (fokus_fenster) {
            QWidget* f = QApplication::focusWidget();
            std::fprintf(stderr, "Stil %s, aktiv %d, Fokus %s %s\n", qPrintable(QApplication::style()->name()),
                         fokus_fenster->isActiveWindow(), f ? f->metaObject()->className() : "-",
                         f ? qPrintable(f->objectName()) : "");
#ifdef _WIN32
            // The vista style draws with the theme, and animates, only where one is active.
            std::fprintf(stderr, "Thema aktiv %d\n", ::IsThemeActive() && ::IsAppThemed());
#endif
        }
        if (!qEnvironmentVariableIsEmpty("LEERLAUF_ANFANG")) {
            std::printf("anfang\n");
            std::fflush(stdout);
        }
        // Whatever repaints the active window (a hover, a change of its content) lets the style
        // start what it animates there; without it, that would depend on whether the first
        // paint came before or after the activation.
        if (fokus_fenster) fokus_fenster->update();
        maler.an = true;
        anfang = CpuMs();
    });
    QTimer::singleShot(vorlauf + sekunden * 1000, [&] {
        if (fokus) {
            std::printf("%.1f %d %ld\n", CpuMs() - anfang, sekunden, maler.gesamt);
            // What the style animates at the end (a default button's pulse), and whether it runs.
            for (QWidget* w : QApplication::allWidgets())
                for (QObject* kind : w->children())
                    if (auto* a = qobject_cast<QAbstractAnimation*>(kind))
                        std::fprintf(stderr, "  Animation %s an %s %s: %s\n", a->metaObject()->className(),
                                     w->metaObject()->className(), qPrintable(w->objectName()),
                                     a->state() == QAbstractAnimation::Running ? "läuft" : "steht");
            for (const auto& [wer, anzahl] : maler.je_widget)
                if (anzahl * 10 >= maler.gesamt) std::fprintf(stderr, "  %ld %s\n", anzahl, wer.c_str());
        } else {
            std::printf("%.1f %d\n", CpuMs() - anfang, sekunden);
        }
        std::fflush(stdout);
        if (wochora) {
            std::error_code ec;
            const auto ordner = std::filesystem::current_path(ec);
            std::filesystem::current_path(ordner.parent_path(), ec);
            std::filesystem::remove_all(ordner, ec);
        }
        std::_Exit(0);
    });
    return app.exec();
}
