// The four programs themselves, started where no display can be opened: each says so in
// German and ends with 1, and --help and --version need no display at all.

#include "Testhilfe.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Ende {
    int code = -1;
    bool abgestuerzt = true;
    std::string aus, fehler;
};

struct Programm {
    const char* name; // as --help and the messages call it
    const char* datei;
};

const Programm programme[] = {
    {"wochora", WOCHORA_PROGRAMM},
    {"festora", FESTORA_PROGRAMM},
    {"lunox", LUNOX_PROGRAMM},
    {"rozova", ROZOVA_PROGRAMM},
};

// Runs a program in a folder of its own with a home of its own, no display variable and no
// platform chosen, so that Qt looks for a display as on a desktop.
Ende Starten(const Programm& p, const std::string& ordner, const QStringList& argumente) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QString::fromStdString(ordner));
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // A sanitizer build's settings (its suppressions) hold for the program too.
    for (const char* s : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(s)) env.insert(QLatin1String(s), qEnvironmentVariable(s));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    QProcess prozess;
    prozess.setProcessEnvironment(env);
    prozess.setWorkingDirectory(QString::fromStdString(ordner));
    prozess.start(QString::fromUtf8(p.datei), argumente);
    Ende e;
    if (!prozess.waitForFinished(20000)) {
        prozess.kill();
        prozess.waitForFinished(3000);
        e.fehler = "läuft noch nach 20 s";
        return e;
    }
    e.code = prozess.exitCode();
    e.abgestuerzt = prozess.exitStatus() != QProcess::NormalExit;
    e.aus = prozess.readAllStandardOutput().toStdString();
    e.fehler = prozess.readAllStandardError().toStdString();
    return e;
}

bool Endet_Mit(const std::string& text, const std::string& ende) {
    return text.size() >= ende.size() && text.compare(text.size() - ende.size(), ende.size(), ende) == 0;
}

TEST(OhneAnzeige, JedesProgrammSagtEsUndEndetMitEins) {
    for (const Programm& p : programme) {
        SCOPED_TRACE(p.name);
        testhilfe::TempOrdner ordner;
        const Ende e = Starten(p, ordner.pfad(), {});
        EXPECT_FALSE(e.abgestuerzt) << e.fehler;
        EXPECT_EQ(e.code, 1) << e.fehler;
        const std::string satz = std::string(p.name) +
                                 ": Es gibt keine Anzeige für die Fenster (weder DISPLAY noch WAYLAND_DISPLAY ist "
                                 "gesetzt).\n";
        EXPECT_TRUE(Endet_Mit(e.fehler, satz)) << e.fehler;
    }
}

TEST(OhneAnzeige, HilfeUndVersionBrauchenKeine) {
    for (const Programm& p : programme) {
        SCOPED_TRACE(p.name);
        testhilfe::TempOrdner ordner;
        Ende e = Starten(p, ordner.pfad(), {QStringLiteral("--help")});
        EXPECT_FALSE(e.abgestuerzt) << e.fehler;
        EXPECT_EQ(e.code, 0) << e.fehler;
        EXPECT_EQ(e.aus.rfind("Aufruf: " + std::string(p.name) + " ", 0), 0u) << e.aus;
        EXPECT_EQ(e.fehler, "");

        e = Starten(p, ordner.pfad(), {QStringLiteral("--version")});
        EXPECT_FALSE(e.abgestuerzt) << e.fehler;
        EXPECT_EQ(e.code, 0) << e.fehler;
        EXPECT_EQ(e.aus, std::string(p.name) + " " WOCHORA_VERSION "\n");
        EXPECT_EQ(e.fehler, "");
    }
}

} // namespace
