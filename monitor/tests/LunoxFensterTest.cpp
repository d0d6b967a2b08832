#include "EinzigeInstanz.h"
#include "GeburtstagSpeicher.h"
#include "QtTesthilfe.h"
#include "SiebenTage_Unit.h"
#include "TerminSpeicher.h"
#include "TestBenachrichtiger.h"
#include "TestDialoge.h"
#include "Testhilfe.h"
#include "Vorlesen.h"
#include "ui_EinTag_Unit.h"
#include "ui_SiebenTage_Unit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#ifdef _WIN32
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <gtest/gtest.h>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;

namespace {

class LunoxFenster : public ::testing::Test {
protected:
    void SetUp() override {
        Qt_App();
        Zeitzone("Europe/Berlin");
    }
    void Termine(Datum d, int anzahl, int ersteStunde = 8) {
        AufzeichnenderMelder m;
        Ablegen(TerminSpeicher({dateien, uhr, m}), Stuendliche_Termine(anzahl, ersteStunde), TerminDateiName(d));
    }
    void Geburtstage(Datum d, int anzahl) {
        TGeburtstagTag g;
        for (int k = 0; k < anzahl; ++k) {
            g.Geburtstage[k].Name.Setzen(k == 0 ? "J\xF6rg" : "Person " + std::to_string(k));
            g.Geburtstage[k].Jahr = 1990;
        }
        AufzeichnenderMelder m;
        Ablegen(GeburtstagSpeicher({dateien, uhr, m}), GeburtstagDateiName(d), g);
    }
    std::unique_ptr<Lunox_Programm> Starten(Erinnerungswege wege = {}) {
        auto p = std::make_unique<Lunox_Programm>(Dienste{dateien, uhr, starter, dialoge}, wege);
        Aktiv_Zeigen(&p->fenster);
        return p;
    }

    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 1, 13, 50)}; // a Tuesday
    plattform::FehlerDateisystem dateien;
    plattform::AufzeichnenderStarter starter;
    TestDialoge dialoge;
};

TEST_F(LunoxFenster, UebersichtInBeidenModi) {
    const Datum heute = MachDatum(2003, 7, 1);
    Termine(heute, 4);
    Termine(PlusTage(heute, 1), 5);
    Termine(PlusTage(heute, 6), 4);
    Termine(PlusTage(heute, 3), 1);
    Geburtstage(PlusTage(heute, 1), 1);
    Geburtstage(PlusTage(heute, 6), 4);
    DateizeitVerschieben(TerminDateiName(PlusTage(heute, 3)), 8);
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    EXPECT_EQ(p->fenster.windowTitle(), "Die Termine der nächsten 7 Tage");
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Die Termindatei wurde geändert!"});
    EXPECT_EQ(ui.Tag1_Label->text(), "Dienstag, 1. Juli 2003");
    EXPECT_EQ(ui.Tag7_Label->text(), "Montag, 7. Juli 2003");
    EXPECT_EQ(ui.Moduswechseln_Button->text(), "&Geburtstage");
    EXPECT_EQ(Zeile(ui.Tag1_ListView, 0), (QStringList{"08:05 Uhr", "08:50 Uhr", "Termin 0"}));
    EXPECT_EQ(ui.Tag1_ListView->columnWidth(2), 157);
    EXPECT_EQ(ui.Tag2_ListView->columnWidth(2), 141);
    EXPECT_EQ(ui.Tag7_ListView->columnWidth(2), 141);
    EXPECT_EQ(ui.Tag4_ListView->topLevelItemCount(), 0);

    dialoge.protokoll.clear();
    QTest::mouseClick(ui.Moduswechseln_Button, Qt::LeftButton);
    EXPECT_EQ(p->fenster.windowTitle(), "Die Geburtstage der nächsten 7 Tage");
    EXPECT_EQ(ui.Moduswechseln_Button->text(), "&Termine");
    EXPECT_EQ(ui.Tag2_ListView->headerItem()->text(0), "Name");
    EXPECT_EQ(ui.Tag2_ListView->columnWidth(1), 70);
    // Born 1990, birthday tomorrow: 12 today.
    EXPECT_EQ(Zeile(ui.Tag2_ListView, 0), (QStringList{"Jörg", "1990", "12"}));
    EXPECT_EQ(ui.Tag2_ListView->columnWidth(0), 167);
    EXPECT_EQ(ui.Tag7_ListView->columnWidth(0), 151);
    EXPECT_TRUE(dialoge.protokoll.empty());
    QTest::mouseClick(ui.Moduswechseln_Button, Qt::LeftButton);
    EXPECT_EQ(ui.Tag1_ListView->headerItem()->text(2), "Termin");
}

TEST_F(LunoxFenster, SchliessenFragtNurSolangeSichtbar) {
    auto p = Starten();
    dialoge.antworten = {false};
    QTest::mouseClick(p->fenster.Ui().Ende_Button, Qt::LeftButton);
    EXPECT_TRUE(p->fenster.isVisible());
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Möchten Sie das Lunox wirklich beenden?"});

    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    EXPECT_FALSE(p->fenster.isVisible());
    EXPECT_TRUE(p->fenster.Timer.isActive());
    EXPECT_EQ(p->fenster.Timer.interval(), 100);
    p->fenster.close(); // e.g. the session ends: no question
    EXPECT_EQ(dialoge.protokoll.size(), 1u);
    EXPECT_FALSE(p->fenster.Timer.isActive());
}

TEST_F(LunoxFenster, ErinnerungMitZeilenUndLeereSchliesstSichSelbst) {
    Termine(MachDatum(2003, 7, 1), 6, 13); // 13:05 .. 18:05
    auto p = Starten();
    uhr.stellen(lokal(2003, 7, 1, 14, 10)); // the hour changed while the overview was shown
    bool gesehen = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        QTest::qWait(20);
        auto& e = p->erinnerung.Ui();
        EXPECT_EQ(w, &p->erinnerung);
        EXPECT_EQ(p->erinnerung.windowTitle(), "Die Termine der nächsten 2 Stunden");
        EXPECT_EQ(e.Tag1_ListView->topLevelItemCount(), 3);
        EXPECT_EQ(Zeile(e.Tag1_ListView, 0)[0], "14:05 Uhr");
        EXPECT_EQ(e.Tag1_ListView->columnWidth(2), 157);
        gesehen = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gesehen; }, 3000));
    EXPECT_TRUE(gesehen);
    QTest::qWait(50);
    EXPECT_FALSE(p->erinnerung.isVisible());

    // An hour later nothing starts: the message, then no reminder stays.
    dialoge.protokoll.clear();
    uhr.stellen(lokal(2003, 7, 1, 19, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialoge.protokoll.empty(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->erinnerung.isVisible(); }, 3000));
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"In den nächsten 2 Stunden haben Sie keine Termine!"});
    EXPECT_FALSE(p->erinnerung.isVisible());
    EXPECT_FALSE(p->fenster.isVisible());
    EXPECT_TRUE(p->fenster.Timer.isActive());
}

// The message of an empty reminder stands over a window already dressed for its mode: at
// midnight first the appointments of the new hour, then the birthdays of the new day.
TEST_F(LunoxFenster, LeereErinnerungZeigtIhreMeldungUeberDemRichtigenFenster) {
    uhr.stellen(lokal(2003, 7, 1, 23, 50));
    auto p = Starten();
    std::vector<std::vector<std::string>> gesehen;
    dialoge.beimZeigen = [&](const TestDialoge::Eintrag& e) {
        auto& ui = p->erinnerung.Ui();
        gesehen.push_back({e.text, p->erinnerung.windowTitle().toStdString(), ui.Tag1_Label->text().toStdString(),
                           ui.Tag1_ListView->headerItem()->text(0).toStdString()});
    };
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    uhr.stellen(lokal(2003, 7, 2, 0, 0, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gesehen.size() >= 2; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->erinnerung.isVisible(); }, 3000));
    const std::vector<std::vector<std::string>> erwartet{
        {"In den nächsten 2 Stunden haben Sie keine Termine!", "Die Termine der nächsten 2 Stunden",
         "Mittwoch, 2. Juli 2003", "Anfang"},
        {"Heute sind keine Geburtstage!", "Die Geburtstage von heute", "Mittwoch, 2. Juli 2003", "Name"}};
    EXPECT_EQ(gesehen, erwartet);
}

// A package update replaces the program file under the watching monitor: at the next change
// of the hour, after its reminder, it says so, once; an unchanged file says nothing.
TEST_F(LunoxFenster, AktualisierungWirdEinmalGemeldet) {
    std::filesystem::create_directory("programme");
    DateiSchreiben("programme/Lunox.exe", {'a', 'l', 't'});
    auto p = std::make_unique<Lunox_Programm>(Dienste{dateien, uhr, starter, dialoge, ordner.pfad() + "/programme/"});
    Aktiv_Zeigen(&p->fenster);
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    const std::string keine = "In den nächsten 2 Stunden haben Sie keine Termine!";
    const auto stunde = [&](int h) {
        dialoge.protokoll.clear();
        uhr.stellen(lokal(2003, 7, 1, h, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialoge.protokoll.empty(); }, 3000));
        QTest::qWait(300);
        return dialoge.texte();
    };
    EXPECT_EQ(stunde(14), std::vector<std::string>{keine});

    // Replaced as a package manager does: the new file renamed over the old one.
    dialoge.protokoll.clear();
    DateiSchreiben("programme/Lunox.exe.neu", {'n', 'e', 'u', '!'});
    std::filesystem::rename("programme/Lunox.exe.neu", "programme/Lunox.exe");
    QTest::qWait(300);
    EXPECT_TRUE(dialoge.protokoll.empty()); // not before the hour changes
    EXPECT_EQ(stunde(15), (std::vector<std::string>{keine, Aktualisiert_Text}));
    EXPECT_EQ(stunde(16), std::vector<std::string>{keine});
    EXPECT_TRUE(p->fenster.Timer.isActive());
}

TEST_F(LunoxFenster, OhneVersteckenNieEineErinnerung) {
    auto p = Starten();
    uhr.stellen(lokal(2003, 7, 2, 10, 0));
    QTest::qWait(350);
    EXPECT_FALSE(p->erinnerung.isVisible());
    EXPECT_TRUE(dialoge.protokoll.empty());
}

// A second start of the monitor in the same session hands over to the first, whose
// overview comes back with the days read anew, and ends.
namespace {
QString Instanzname(const TempOrdner& ordner) {
#ifdef _WIN32
    (void)ordner;
    return QStringLiteral("Global\\WochoraTest-%1-") + QString::number(QCoreApplication::applicationPid());
#else
    return QString::fromStdString(ordner.pfad()) + QStringLiteral("/lunox");
#endif
}
} // namespace

TEST_F(LunoxFenster, ZweiterStartZeigtDieUebersichtDesErsten) {
    auto p = Starten();
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    ASSERT_FALSE(p->fenster.isVisible());
    Termine(MachDatum(2003, 7, 2), 3); // written while the monitor watched

    const QString name = Instanzname(ordner);
    auto erste = std::make_unique<plattform::EinzigeInstanz>(name);
    ASSERT_TRUE(erste->Erste());
    QObject::connect(erste.get(), &plattform::EinzigeInstanz::Zeigen, &p->fenster,
                     &TSiebenTage_Fenster::Uebersicht_Zeigen);
    plattform::EinzigeInstanz zweite(name);
    EXPECT_FALSE(zweite.Erste());
    for (QDeadlineTimer frist(5000); !p->fenster.isVisible() && !frist.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(p->fenster.isVisible());
    EXPECT_EQ(p->fenster.Ui().Tag2_ListView->topLevelItemCount(), 3);
    EXPECT_TRUE(p->fenster.Timer.isActive());

    // Once the first has ended, the next start is the first, also over a socket left behind.
    erste.reset();
#ifndef _WIN32
    QFile rest(name);
    ASSERT_TRUE(rest.open(QIODevice::WriteOnly));
    rest.close();
#endif
    plattform::EinzigeInstanz dritte(name);
    EXPECT_TRUE(dritte.Erste());
    plattform::EinzigeInstanz vierte(name);
    EXPECT_FALSE(vierte.Erste());
}

#ifndef _WIN32
// One Lunox per user: a start from another display, or with another working folder, is not
// shown the running one's window (the user would not see it there, or would take it for the
// other folder's) but hears where it runs; a start from the same display and folder is shown it.
TEST_F(LunoxFenster, ZweiterStartVonAndererAnzeigeHoertWoLunoxLaeuft) {
    const QString name = Instanzname(ordner);
    plattform::EinzigeInstanz erste(name);
    erste.Angaben_Setzen(QStringLiteral(":1"), QStringLiteral("/daten/a"));
    ASSERT_TRUE(erste.Erste());
    int gezeigt = 0;
    QObject::connect(&erste, &plattform::EinzigeInstanz::Zeigen, [&] { ++gezeigt; });
    const struct {
        const char *anzeige, *ordner, *erwartet;
    } faelle[] = {
        {":2", "/daten/a", "anderswo :1 /daten/a"},
        {":1", "/daten/b", "anderswo :1 /daten/a"},
        {":1", "/daten/a", "gezeigt"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.anzeige) + " " + f.ordner);
        // The second start in a process of its own, as it is; the first answers from its
        // event loop meanwhile.
        int rohr[2];
        ASSERT_EQ(::pipe(rohr), 0);
        const pid_t kind = ::fork();
        if (kind == 0) {
            plattform::EinzigeInstanz zweite(name);
            zweite.Angaben_Setzen(QString::fromUtf8(f.anzeige), QString::fromUtf8(f.ordner));
            std::string was = "erste";
            if (!zweite.Erste()) {
                const auto& a = zweite.Anderswo();
                was = a ? "anderswo " + a->anzeige.toStdString() + " " + a->ordner.toStdString() : "gezeigt";
            }
            const bool ok = ::write(rohr[1], was.data(), was.size()) == static_cast<ssize_t>(was.size());
            ::_exit(ok ? 0 : 1);
        }
        ::close(rohr[1]);
        int status = 0;
        QDeadlineTimer frist(10000);
        while (::waitpid(kind, &status, WNOHANG) == 0 && !frist.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (frist.hasExpired()) {
            ::kill(kind, SIGKILL);
            ::waitpid(kind, &status, 0);
            ADD_FAILURE() << "der zweite Start endete nicht";
        }
        char puffer[256] = {};
        const ssize_t n = ::read(rohr[0], puffer, sizeof puffer - 1);
        ::close(rohr[0]);
        EXPECT_EQ(std::string(puffer, n > 0 ? static_cast<std::size_t>(n) : 0), f.erwartet);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_NE(lunox::Laeuft_Schon_Text(":1", "/daten/a", ":2")
                  .find("auf der Anzeige „:1“, mit dem Arbeitsordner „/daten/a“."),
              std::string::npos);
    EXPECT_EQ(lunox::Laeuft_Schon_Text(":1", "/daten/a", ":1").find("Anzeige"), std::string::npos);
}

// Without a runtime folder the rule lives in the user's own cache folder, never in the
// temporary folder, where another user could make the folder first and so switch it off.
TEST(EinzigeInstanz, OhneLaufzeitordnerImEigenenCache) {
    if (::getuid() != 0) GTEST_SKIP() << "nur als root lässt sich ein anderer Benutzer spielen";
    TempOrdner ordner;
    const std::string heim = ordner.pfad() + "/heim";
    std::filesystem::create_directory(heim);
    ASSERT_EQ(::chown(heim.c_str(), 65534, 65534), 0);
    std::filesystem::permissions(ordner.pfad(), std::filesystem::perms::all);
    // What someone else planted where the rule used to fall back to.
    const std::string gepflanzt = QDir::tempPath().toStdString() + "/wochora-65534";
    std::filesystem::create_directory(gepflanzt);
    EXPECT_EQ(AlsNiemand([&] {
                  ::unsetenv("XDG_RUNTIME_DIR");
                  ::unsetenv("XDG_CACHE_HOME");
                  ::setenv("HOME", heim.c_str(), 1);
                  const QString name = plattform::EinzigeInstanz::Standardname(QStringLiteral("Lunox"));
                  EXPECT_TRUE(name.startsWith(QString::fromStdString(heim + "/.cache/wochora-laufzeit/")))
                      << name.toStdString();
                  plattform::EinzigeInstanz erste(name), zweite(name);
                  EXPECT_TRUE(erste.Erste());
                  EXPECT_FALSE(zweite.Erste());
              }),
              0);
    std::filesystem::remove_all(gepflanzt);
}
#endif

#ifdef _WIN32
namespace {
// The SID of this process's user, as text.
std::wstring Benutzer_Sid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD laenge = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &laenge);
    std::vector<unsigned char> puffer(laenge);
    std::wstring text;
    wchar_t* t = nullptr;
    if (laenge && ::GetTokenInformation(token, TokenUser, puffer.data(), laenge, &laenge) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(puffer.data())->User.Sid, &t)) {
        text = t;
        ::LocalFree(t);
    }
    ::CloseHandle(token);
    return text;
}

std::wstring Sid_Text(PSID sid) {
    wchar_t* t = nullptr;
    if (!sid || !::ConvertSidToStringSidW(sid, &t)) return L"?";
    std::wstring text = t;
    ::LocalFree(t);
    return text;
}

std::wstring Objekt(const QString& name, const char* art) { return name.arg(QLatin1String(art)).toStdWString(); }

// A handle that closes itself.
struct Griff {
    HANDLE h = nullptr;
    explicit Griff(HANDLE g = nullptr) : h(g) {}
    ~Griff() {
        if (h) ::CloseHandle(h);
    }
    Griff(const Griff&) = delete;
    Griff& operator=(const Griff&) = delete;
};
} // namespace

// The mutex and the events are the user's: owned by the user's SID, opened by no one but the
// user and the system, under a name that carries the SID and lies in the machine's namespace.
TEST(EinzigeInstanz, ObjekteGehoerenDemBenutzerAllein) {
    const std::wstring sid = Benutzer_Sid();
    ASSERT_FALSE(sid.empty());
    EXPECT_EQ(plattform::EinzigeInstanz::Standardname(QStringLiteral("Lunox")),
              QStringLiteral("Global\\Wochora-Lunox-%1-") + QString::fromStdWString(sid));

    TempOrdner ordner;
    const QString name = Instanzname(ordner);
    plattform::EinzigeInstanz erste(name);
    ASSERT_TRUE(erste.Erste());
    for (const char* art : {"sperre", "zeigen", "beenden"}) {
        SCOPED_TRACE(art);
        const std::wstring objekt = Objekt(name, art);
        Griff g(std::string_view(art) == "sperre" ? ::OpenMutexW(READ_CONTROL, FALSE, objekt.c_str())
                                                  : ::OpenEventW(READ_CONTROL, FALSE, objekt.c_str()));
        ASSERT_TRUE(g.h);
        PSID besitzer = nullptr;
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR sd = nullptr;
        ASSERT_EQ(::GetSecurityInfo(g.h, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                    &besitzer, nullptr, &dacl, nullptr, &sd),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(Sid_Text(besitzer), sid);
        // A null DACL would let everyone in.
        ASSERT_TRUE(dacl);
        std::vector<std::wstring> erlaubt;
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            void* ace = nullptr;
            ASSERT_TRUE(::GetAce(dacl, i, &ace));
            const auto* kopf = static_cast<ACE_HEADER*>(ace);
            ASSERT_EQ(kopf->AceType, ACCESS_ALLOWED_ACE_TYPE);
            erlaubt.push_back(Sid_Text(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart));
        }
        EXPECT_EQ(erlaubt, (std::vector<std::wstring>{sid, L"S-1-5-18"}));
        ::LocalFree(sd);
    }
}

// An object that someone else made under the name is never obeyed: the start refuses with a
// German message instead of showing a window on its maker's word, listening to an event its
// maker can set, or taking a foreign mutex for a running copy. The installer's request to a
// foreign copy is not sent either. Windows lets no ordinary user make an object that another
// account owns; wine does, and plays the other user here.
TEST(EinzigeInstanz, FremdeObjekteWerdenNichtBefolgt) {
    TempOrdner ordner;
    const QString name = Instanzname(ordner);
    // Owned by the system, open to everyone: what another account could leave there.
    PSECURITY_DESCRIPTOR fremd = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:SYD:(A;;GA;;;WD)", SDDL_REVISION_1, &fremd,
                                                                       nullptr));
    SECURITY_ATTRIBUTES fremde_attribute{sizeof(SECURITY_ATTRIBUTES), fremd, FALSE};
    const auto pflanzen = [&](const char* art, bool mutex) {
        const std::wstring objekt = Objekt(name, art);
        HANDLE h = mutex ? ::CreateMutexW(&fremde_attribute, FALSE, objekt.c_str())
                         : ::CreateEventW(&fremde_attribute, TRUE, FALSE, objekt.c_str());
        PSID besitzer = nullptr;
        PSECURITY_DESCRIPTOR sd = nullptr;
        if (h && ::GetSecurityInfo(h, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &besitzer, nullptr, nullptr,
                                   nullptr, &sd) == ERROR_SUCCESS) {
            const bool system = Sid_Text(besitzer) == L"S-1-5-18";
            ::LocalFree(sd);
            if (system) return h;
        }
        if (h) ::CloseHandle(h);
        return HANDLE(nullptr);
    };
    {
        Griff probe(pflanzen("probe", true));
        if (!probe.h) {
            ::LocalFree(fremd);
            GTEST_SKIP() << "hier lässt sich kein Objekt eines anderen Besitzers anlegen";
        }
    }
    const struct {
        const char* fall;
        bool sperre, sperre_als_ereignis, zeigen, beenden;
    } faelle[] = {
        {"fremde Sperre", true, false, false, false},
        {"fremde Sperre mit Ereignis zum Zeigen", true, false, true, false},
        {"ein Ereignis unter dem Namen der Sperre", false, true, false, false},
        {"fremdes Ereignis zum Zeigen", false, false, true, false},
        {"fremdes Ereignis zum Beenden", false, false, false, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Griff sperre(f.sperre || f.sperre_als_ereignis ? pflanzen("sperre", f.sperre) : nullptr);
        Griff zeigen(f.zeigen ? pflanzen("zeigen", false) : nullptr);
        Griff beenden(f.beenden ? pflanzen("beenden", false) : nullptr);
        ASSERT_TRUE(sperre.h || zeigen.h || beenden.h);
        {
            plattform::EinzigeInstanz start(name);
            bool gezeigt = false, beendet = false;
            QObject::connect(&start, &plattform::EinzigeInstanz::Zeigen, [&] { gezeigt = true; });
            QObject::connect(&start, &plattform::EinzigeInstanz::Beenden, [&] { beendet = true; });
            EXPECT_FALSE(start.Erste());
            EXPECT_TRUE(start.Fehler().contains(QStringLiteral("anderen Benutzers"))) << start.Fehler().toStdString();
            // The foreign events were neither set nor listened to.
            for (HANDLE h : {zeigen.h, beenden.h}) {
                if (!h) continue;
                EXPECT_EQ(::WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
                ::SetEvent(h);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            EXPECT_FALSE(gezeigt);
            EXPECT_FALSE(beendet);
        }
    }
    {
        // Foreign mutex and end event as a foreign copy would hold them: no request reaches it.
        Griff sperre(pflanzen("sperre", true)), beenden(pflanzen("beenden", false));
        EXPECT_FALSE(plattform::EinzigeInstanz::Beenden_Bitten(name));
        EXPECT_EQ(::WaitForSingleObject(beenden.h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    ::LocalFree(fremd);
    // A refused start left nothing behind that would refuse the next one.
    plattform::EinzigeInstanz danach(name);
    EXPECT_TRUE(danach.Erste()) << danach.Fehler().toStdString();
}
#endif

// The installer's request ends the running monitor without a question: with its overview
// shown, and while a question of its own waits in a nested event loop. A request to a name
// nobody uses fails.
TEST_F(LunoxFenster, BeendenAufWunschOhneFrage) {
    auto p = Starten();
    const QString name = Instanzname(ordner);
    EXPECT_FALSE(plattform::EinzigeInstanz::Beenden_Bitten(name + QStringLiteral("-niemand")));
    auto instanz = std::make_unique<plattform::EinzigeInstanz>(name);
    ASSERT_TRUE(instanz->Erste());
    QObject::connect(instanz.get(), &plattform::EinzigeInstanz::Beenden, &p->fenster,
                     &TSiebenTage_Fenster::Auf_Wunsch_Beenden);
    const auto laufen = [] {
        QTimer nothalt;
        nothalt.setSingleShot(true);
        QObject::connect(&nothalt, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        nothalt.start(20000);
        return QCoreApplication::exec();
    };

    ASSERT_TRUE(p->fenster.isVisible());
    QTimer::singleShot(0, qApp, [&] { EXPECT_TRUE(plattform::EinzigeInstanz::Beenden_Bitten(name)); });
    EXPECT_EQ(laufen(), 0);
    EXPECT_TRUE(dialoge.protokoll.empty()) << dialoge.protokoll.front().text;
    EXPECT_FALSE(p->fenster.Timer.isActive());

    // The question of the "Ende" button is open when the request comes.
    p->fenster.Timer.start();
    bool gefragt = false;
    dialoge.beimZeigen = [&](const TestDialoge::Eintrag& e) {
        if (e.art != "Bestätigen" || gefragt) return;
        gefragt = true;
        EXPECT_TRUE(plattform::EinzigeInstanz::Beenden_Bitten(name));
        QEventLoop frage;
        QTimer::singleShot(10000, &frage, [&] { frage.exit(1); });
        EXPECT_EQ(frage.exec(), 0) << "the request did not leave the question";
    };
    QTimer::singleShot(0, &p->fenster, [&] { QTest::mouseClick(p->fenster.Ui().Ende_Button, Qt::LeftButton); });
    EXPECT_EQ(laufen(), 0);
    EXPECT_TRUE(gefragt);
    EXPECT_FALSE(p->fenster.Timer.isActive());
    // Only the button's question: the request itself asks nothing.
    EXPECT_EQ(dialoge.protokoll.size(), 1u);
}

// The tray icon's menu does what the overview's buttons do.
TEST_F(LunoxFenster, SymbolMenueZeigtUndBeendet) {
    auto p = Starten();
    Lunox_Symbol symbol(p->fenster);
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    symbol.Zeigen_Action->trigger();
    EXPECT_TRUE(p->fenster.isVisible());
    dialoge.antworten = {false};
    symbol.Ende_Action->trigger(); // shown: asks first
    EXPECT_TRUE(p->fenster.isVisible());
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Möchten Sie das Lunox wirklich beenden?"});
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    symbol.Ende_Action->trigger(); // hidden: ends without a question
    EXPECT_FALSE(p->fenster.Timer.isActive());
    EXPECT_EQ(dialoge.protokoll.size(), 1u);
}

// A screen reader finds a name for every control of the overview and of the reminder; each
// day list is named by its day caption, in both views.
TEST_F(LunoxFenster, JedesBedienelementHatEinenNamen) {
    Termine(MachDatum(2003, 7, 1), 3, 14);
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    const QLabel* tage[7] = {ui.Tag1_Label, ui.Tag2_Label, ui.Tag3_Label, ui.Tag4_Label,
                             ui.Tag5_Label, ui.Tag6_Label, ui.Tag7_Label};
    QTreeWidget* listen[7] = {ui.Tag1_ListView, ui.Tag2_ListView, ui.Tag3_ListView, ui.Tag4_ListView,
                              ui.Tag5_ListView, ui.Tag6_ListView, ui.Tag7_ListView};
    for (bool geburtstage : {false, true}) {
        SCOPED_TRACE(geburtstage);
        EXPECT_EQ(Unbenannte_Bedienelemente(&p->fenster), std::vector<std::string>{});
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(Name(listen[k]), tage[k]->text().toStdString());
        EXPECT_EQ(Name(ui.Tag1_ListView), "Dienstag, 1. Juli 2003");
        EXPECT_EQ(Name(ui.Tag7_ListView), "Montag, 7. Juli 2003");
        QTest::mouseClick(ui.Moduswechseln_Button, Qt::LeftButton);
    }

    uhr.stellen(lokal(2003, 7, 1, 14, 10));
    bool gesehen = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        QTest::qWait(20);
        auto& e = p->erinnerung.Ui();
        gesehen = w == &p->erinnerung;
        EXPECT_EQ(e.Tag1_ListView->topLevelItemCount(), 3);
        EXPECT_EQ(Unbenannte_Bedienelemente(w), std::vector<std::string>{});
        EXPECT_EQ(Name(e.Tag1_ListView), "Dienstag, 1. Juli 2003");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(ui.Hide_Button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gesehen; }, 3000));
}

// An empty reminder's notification goes out before its message waits for the user, and the
// closed reminder takes it back; a filled one carries the rows. A click while the reminder
// is open leaves it open.
TEST_F(LunoxFenster, ErinnerungGehtAuchAlsBenachrichtigung) {
    plattform::AufzeichnenderBenachrichtiger meldungen;
    Erinnerungswege wege;
    wege.benachrichtiger = &meldungen;
    Termine(MachDatum(2003, 7, 1), 2, 14); // 14:05 and 15:05
    auto p = Starten(wege);
    std::size_t beiDerMeldung = 99;
    dialoge.beimZeigen = [&](const TestDialoge::Eintrag&) { beiDerMeldung = meldungen.gezeigt.size(); };
    uhr.stellen(lokal(2003, 7, 1, 14, 10));
    bool gesehen = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        QTest::qWait(20);
        ASSERT_EQ(meldungen.gezeigt.size(), 1u);
        meldungen.klicken(meldungen.gezeigt[0].nummer);
        EXPECT_TRUE(p->erinnerung.isVisible());
        EXPECT_FALSE(p->fenster.isVisible());
        gesehen = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gesehen; }, 3000));
    ASSERT_EQ(meldungen.gezeigt.size(), 1u);
    EXPECT_EQ(meldungen.gezeigt[0].n.titel, "Die Termine der nächsten 2 Stunden");
    EXPECT_EQ(meldungen.gezeigt[0].n.text, "14:05–14:50 Uhr Termin 0\n15:05–15:50 Uhr Termin 1");
    EXPECT_FALSE(meldungen.gezeigt[0].n.nebensaechlich);
    EXPECT_TRUE(QTest::qWaitFor([&] { return meldungen.geschlossen.count(meldungen.gezeigt[0].nummer) == 1; }, 3000));

    uhr.stellen(lokal(2003, 7, 1, 19, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialoge.protokoll.empty(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->erinnerung.isVisible(); }, 3000));
    EXPECT_EQ(beiDerMeldung, 2u) << "the notification comes before the message box";
    ASSERT_EQ(meldungen.gezeigt.size(), 2u);
    EXPECT_EQ(meldungen.gezeigt[1].n.text, "In den nächsten 2 Stunden haben Sie keine Termine!");
    EXPECT_TRUE(meldungen.gezeigt[1].n.nebensaechlich);
    EXPECT_EQ(meldungen.geschlossen.count(meldungen.gezeigt[1].nummer), 1u);

    // A notification clicked once no reminder is open shows the overview.
    meldungen.klicken(meldungen.gezeigt[1].nummer);
    EXPECT_TRUE(p->fenster.isVisible());
}

// A reminder that nobody answered (a desktop that opened it behind the work) does not silence
// the next hour: its appointments go out as a notification beside the waiting window, once.
// Its own reminder follows when the open one is closed, and takes that notification's place.
TEST_F(LunoxFenster, UngesehenerErinnerungZumTrotzKommtDieNaechsteStunde) {
    plattform::AufzeichnenderBenachrichtiger meldungen;
    Erinnerungswege wege;
    wege.benachrichtiger = &meldungen;
    // Only the reminders here; the warnings before appointments have tests of their own.
    wege.vorwarnzeit_lesen = [] { return plattform::Vorwarnzeit{}; };
    Termine(MachDatum(2003, 7, 1), 4, 14); // 14:05 .. 17:05
    auto p = Starten(wege);
    uhr.stellen(lokal(2003, 7, 1, 14, 10));
    int geoeffnet = 0;
    std::vector<std::string> zeilen_beim_zweiten;
    Im_Naechsten_Modal([&](QWidget* w) {
        ++geoeffnet;
        QTest::qWait(20);
        ASSERT_EQ(meldungen.gezeigt.size(), 1u);
        // Nobody answers; an hour goes by, and a bit more.
        uhr.stellen(lokal(2003, 7, 1, 15, 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return meldungen.gezeigt.size() == 2; }, 3000));
        QTest::qWait(300);
        EXPECT_EQ(meldungen.gezeigt.size(), 2u) << "once per hour, not at every tick";
        EXPECT_TRUE(p->erinnerung.isVisible());
        Im_Naechsten_Modal([&](QWidget* w2) {
            ++geoeffnet;
            QTest::qWait(20);
            auto& e = p->erinnerung.Ui();
            for (int i = 0; i < e.Tag1_ListView->topLevelItemCount(); ++i)
                zeilen_beim_zweiten.push_back(Zeile(e.Tag1_ListView, i)[0].toStdString());
            QTest::keyClick(w2, Qt::Key_Escape);
        });
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return geoeffnet == 2 && !p->erinnerung.isVisible(); }, 5000));
    ASSERT_GE(meldungen.gezeigt.size(), 3u);
    EXPECT_EQ(meldungen.gezeigt[1].n.titel, "Die Termine der nächsten 2 Stunden");
    EXPECT_EQ(meldungen.gezeigt[1].n.text,
              "15:05–15:50 Uhr Termin 1\n16:05–16:50 Uhr Termin 2\n17:05–17:50 Uhr Termin 3");
    EXPECT_FALSE(meldungen.gezeigt[1].n.nebensaechlich);
    // The second reminder is the new hour's, and its notification replaces the one sent beside.
    EXPECT_EQ(zeilen_beim_zweiten, (std::vector<std::string>{"15:05 Uhr", "16:05 Uhr", "17:05 Uhr"}));
    EXPECT_EQ(meldungen.gezeigt[2].n.text, meldungen.gezeigt[1].n.text);
    EXPECT_EQ(meldungen.geschlossen.count(meldungen.gezeigt[1].nummer), 1u);
}

// The tray menu's lead times: the user's setting is checked, a value set by hand is shown as
// it is, a choice is saved, and a setting that cannot be saved says so.
TEST_F(LunoxFenster, VorwarnungImSymbolMenue) {
    plattform::Vorwarnzeit einstellung = 20;
    std::vector<plattform::Vorwarnzeit> gespeichert;
    std::string fehler;
    Erinnerungswege wege;
    wege.vorwarnzeit_lesen = [&] { return einstellung; };
    wege.vorwarnzeit_schreiben = [&](plattform::Vorwarnzeit v) {
        gespeichert.push_back(v);
        if (fehler.empty()) einstellung = v;
        return fehler;
    };
    auto p = Starten(wege);
    Lunox_Symbol symbol(p->fenster);
    const auto eintraege = [&] {
        symbol.Vorwarnung_Menue_Fuellen();
        std::vector<std::string> e;
        for (QAction* a : symbol.vorwarnung_menue.actions())
            e.push_back((a->isChecked() ? "[x] " : "[ ] ") + a->text().toStdString());
        return e;
    };
    EXPECT_EQ(symbol.menue.actions().size(), 3);
    EXPECT_EQ(symbol.menue.actions()[1]->text(), "&Vorwarnung");
    EXPECT_EQ(eintraege(), (std::vector<std::string>{"[ ] &Aus", "[ ] &5 Minuten vorher", "[ ] 1&0 Minuten vorher",
                                                     "[ ] 1&5 Minuten vorher", "[ ] &30 Minuten vorher",
                                                     "[ ] &1 Stunde vorher", "[x] 20 Minuten vorher"}));
    symbol.vorwarnung_menue.actions()[0]->trigger();
    EXPECT_EQ(gespeichert, std::vector<plattform::Vorwarnzeit>{std::nullopt});
    EXPECT_EQ(eintraege().front(), "[x] &Aus");
    EXPECT_EQ(eintraege().size(), 6u);

    fehler = "Die Einstellung „/x/vorwarnung“ konnte nicht gespeichert werden: Keine Berechtigung.";
    symbol.vorwarnung_menue.actions()[4]->trigger();
    EXPECT_EQ(gespeichert.back(), plattform::Vorwarnzeit{30});
    EXPECT_EQ(dialoge.protokoll, (std::vector<TestDialoge::Eintrag>{{"Fehler", fehler}}));
    EXPECT_EQ(eintraege().front(), "[x] &Aus");
}

// The working folder renamed while the monitor watches: said once on the desktop, the watch
// rests (the hour that changes meanwhile brings no word of an empty day), and once the folder
// is back it says so and reminds of that hour from the days as they are.
TEST_F(LunoxFenster, ArbeitsordnerWegUndWiederDa) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lässt den Ordner, in dem ein Programm arbeitet, nicht umbenennen; dort geht er "
                    "nur als Netzlaufwerk verloren";
#endif
    plattform::AufzeichnenderBenachrichtiger meldungen;
    Erinnerungswege wege;
    wege.benachrichtiger = &meldungen;
    wege.vorwarnzeit_lesen = [] { return plattform::Vorwarnzeit{}; };
    Termine(MachDatum(2003, 7, 1), 2, 14); // 14:05 and 15:05
    auto p = Starten(wege);
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    const std::string pfad = ordner.pfad(), weg = ordner.pfad() + ".weg";
    std::filesystem::rename(pfad, weg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return meldungen.gezeigt.size() == 1; }, 2500));
    EXPECT_EQ(meldungen.gezeigt[0].n.titel, "Erinnerungen ruhen");
    EXPECT_TRUE(meldungen.gezeigt[0].n.text.starts_with("Der Arbeitsordner ist nicht erreichbar: „" + pfad + "“."))
        << meldungen.gezeigt[0].n.text;
    EXPECT_FALSE(meldungen.gezeigt[0].n.nebensaechlich);

    uhr.stellen(lokal(2003, 7, 1, 14, 10));
    QTest::qWait(1300);
    EXPECT_FALSE(p->erinnerung.isVisible());
    EXPECT_TRUE(dialoge.protokoll.empty()) << dialoge.texte().front();
    EXPECT_EQ(meldungen.gezeigt.size(), 1u);

    bool gesehen = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        QTest::qWait(20);
        EXPECT_EQ(w, &p->erinnerung);
        EXPECT_EQ(p->erinnerung.Ui().Tag1_ListView->topLevelItemCount(), 2);
        gesehen = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    std::filesystem::rename(weg, pfad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gesehen; }, 3000));
    ASSERT_GE(meldungen.gezeigt.size(), 2u);
    EXPECT_EQ(meldungen.gezeigt[1].n.titel, "Erinnerungen gehen weiter");
    EXPECT_NE(meldungen.gezeigt[1].n.text.find("„" + pfad + "“ ist wieder erreichbar"), std::string::npos);
    EXPECT_TRUE(dialoge.protokoll.empty());
    QTest::qWait(1200);
    EXPECT_EQ(std::count_if(meldungen.gezeigt.begin(), meldungen.gezeigt.end(),
                            [](const auto& g) { return g.n.titel.starts_with("Erinnerungen"); }),
              2);
}

// A folder removed while the overview is shown keeps the days as last read, also when the
// view is switched; a folder put in its place (a share mounted anew) is read at once.
TEST_F(LunoxFenster, ArbeitsordnerNeuEingehaengtWirdNeuGelesen) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lässt den Ordner, in dem ein Programm arbeitet, nicht entfernen";
#endif
    plattform::AufzeichnenderBenachrichtiger meldungen;
    Erinnerungswege wege;
    wege.benachrichtiger = &meldungen;
    wege.vorwarnzeit_lesen = [] { return plattform::Vorwarnzeit{}; };
    const Datum heute = MachDatum(2003, 7, 1);
    Termine(heute, 2, 14);
    auto p = Starten(wege);
    auto& ui = p->fenster.Ui();
    ASSERT_EQ(ui.Tag1_ListView->topLevelItemCount(), 2);
    const std::string pfad = ordner.pfad(), neu = ordner.pfad() + ".neu";
    std::filesystem::create_directory(neu);
    {
        AufzeichnenderMelder m;
        Ablegen(TerminSpeicher({dateien, uhr, m}), Stuendliche_Termine(3, 9), neu + "/" + TerminDateiName(heute));
    }
    std::filesystem::remove_all(pfad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return meldungen.gezeigt.size() == 1; }, 2500));
    QTest::mouseClick(ui.Moduswechseln_Button, Qt::LeftButton);
    QTest::mouseClick(ui.Moduswechseln_Button, Qt::LeftButton);
    EXPECT_EQ(ui.Tag1_ListView->topLevelItemCount(), 2);
    EXPECT_TRUE(dialoge.protokoll.empty());

    std::filesystem::rename(neu, pfad);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.Tag1_ListView->topLevelItemCount() == 3; }, 2500));
    ASSERT_EQ(meldungen.gezeigt.size(), 2u);
    EXPECT_EQ(meldungen.gezeigt[1].n.titel, "Erinnerungen gehen weiter");
    EXPECT_EQ(Zeile(ui.Tag1_ListView, 0)[0], "09:05 Uhr");
    EXPECT_TRUE(dialoge.protokoll.empty());
}

} // namespace
