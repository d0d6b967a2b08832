// The program itself, started as the autostart starts it, where no display can be opened.

#include "Testhilfe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Ende {
    int code = -1;
    bool abgestuerzt = true;
    std::string fehler;
};

// Runs Lunox with a home folder of its own and no display at all (or the one given).
Ende Starten(const std::string& heim, const QStringList& argumente, const QString& anzeige = {}) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QString::fromStdString(heim));
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (!anzeige.isEmpty()) env.insert(QStringLiteral("DISPLAY"), anzeige);
    // A sanitizer build's settings (its suppressions) hold for the program too.
    for (const char* s : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(s)) env.insert(QLatin1String(s), qEnvironmentVariable(s));
    // Nothing of the test's session: no platform, no bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LUNOX_PROGRAMM), argumente);
    Ende e;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(3000);
        e.fehler = "läuft noch nach 20 s";
        return e;
    }
    e.code = p.exitCode();
    e.abgestuerzt = p.exitStatus() != QProcess::NormalExit;
    e.fehler = p.readAllStandardError().toStdString();
    return e;
}

// At login: a user without a working folder ends with 0 before any display is asked for; a
// user of the suite without a display gets the German reason and an error code, no abort.
TEST(LunoxStart, AnmeldungOhneAnzeige) {
    testhilfe::TempOrdner heim;
    const QStringList anmeldung{QStringLiteral("--benutzerordner"), QStringLiteral("--anmeldung")};

    Ende e = Starten(heim.pfad(), anmeldung);
    EXPECT_FALSE(e.abgestuerzt);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.fehler, "");
    EXPECT_FALSE(QDir(QString::fromStdString(heim.pfad() + "/.local/share/Wochora")).exists())
        << "the autostart created a working folder";

    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(heim.pfad() + "/.local/share/Wochora")));
    struct Fall {
        QString anzeige;
        std::string satz;
    };
    const Fall faelle[] = {
        {{}, "lunox: Es gibt keine Anzeige für die Fenster (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt).\n"},
        {QStringLiteral(":7391"), "lunox: Es gibt keine Anzeige für die Fenster (die Anzeige „:7391“ lässt sich nicht "
                                  "öffnen).\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.anzeige.toStdString());
        e = Starten(heim.pfad(), anmeldung, f.anzeige);
        EXPECT_FALSE(e.abgestuerzt);
        EXPECT_EQ(e.code, 1);
        ASSERT_GE(e.fehler.size(), f.satz.size()) << e.fehler;
        EXPECT_EQ(e.fehler.substr(e.fehler.size() - f.satz.size()), f.satz) << e.fehler;
    }
    // A plain start without a display ends the same way.
    e = Starten(heim.pfad(), {QStringLiteral("--benutzerordner")});
    EXPECT_FALSE(e.abgestuerzt);
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(e.fehler.find("Es gibt keine Anzeige"), std::string::npos) << e.fehler;
}

// The lead time set from a terminal, where there is neither display nor tray: saved for the
// user, read back, and a wrong value refused with the reason; no working folder is made.
TEST(LunoxStart, VorwarnungOhneAnzeigeEinstellen) {
    testhilfe::TempOrdner heim;
    Ende e = Starten(heim.pfad(), {QStringLiteral("--vorwarnung"), QStringLiteral("10")});
    EXPECT_FALSE(e.abgestuerzt);
    EXPECT_EQ(e.code, 0) << e.fehler;
    QFile datei(QString::fromStdString(heim.pfad() + "/.config/wochora/vorwarnung"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_EQ(datei.readLine().trimmed(), "10");
    e = Starten(heim.pfad(), {QStringLiteral("--vorwarnung"), QStringLiteral("zehn")});
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.fehler, "lunox: „zehn“ ist keine Vorwarnzeit: erlaubt sind 1 bis 1440 Minuten, oder „aus“.\n");
    e = Starten(heim.pfad(), {QStringLiteral("--vorwarnung"), QStringLiteral("aus")});
    EXPECT_EQ(e.code, 0) << e.fehler;
    EXPECT_FALSE(QDir(QString::fromStdString(heim.pfad() + "/.local/share/Wochora")).exists());
}

} // namespace
