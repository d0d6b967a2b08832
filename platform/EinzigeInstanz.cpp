#include "EinzigeInstanz.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>

#include <algorithm>
#include <memory>

#ifdef _WIN32
#include <QWinEventNotifier>

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#else
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plattform {

EinzigeInstanz::EinzigeInstanz(QString name, QObject* eltern) : QObject(eltern), name_(std::move(name)) {}

void EinzigeInstanz::Angaben_Setzen(QString anzeige, QString ordner) {
    anzeige_ = std::move(anzeige);
    ordner_ = std::move(ordner);
}

#ifdef _WIN32

namespace {

std::wstring Objekt(const QString& name, const char* art) { return name.arg(QLatin1String(art)).toStdWString(); }

// The user this process runs as: the SID of its token, binary and as text ("S-1-5-21-…").
struct Benutzer {
    std::vector<unsigned char> puffer; // holds the TOKEN_USER that sid points into
    PSID sid = nullptr;
    QString text;
};

std::optional<Benutzer> Dieser_Benutzer() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
    Benutzer b;
    DWORD laenge = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &laenge);
    b.puffer.resize(laenge);
    const bool gelesen = laenge > 0 && ::GetTokenInformation(token, TokenUser, b.puffer.data(), laenge, &laenge);
    ::CloseHandle(token);
    if (!gelesen) return std::nullopt;
    b.sid = reinterpret_cast<TOKEN_USER*>(b.puffer.data())->User.Sid;
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(b.sid, &text)) return std::nullopt;
    b.text = QString::fromWCharArray(text);
    ::LocalFree(text);
    return b;
}

// The objects belong to the user, and only the user and the system may open them: in the
// machine-wide namespace every other account could otherwise show, end or hold up this copy.
// The owner is named too, since an administrator's elevated token would make the
// Administrators group the owner, which the check below does not accept.
class Schutz {
public:
    explicit Schutz(const Benutzer& b) {
        const std::wstring sddl = (QStringLiteral("O:%1D:P(A;;GA;;;%1)(A;;GA;;;SY)").arg(b.text)).toStdWString();
        if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd_, nullptr)) {
            attribute_.nLength = sizeof attribute_;
            attribute_.lpSecurityDescriptor = sd_;
            attribute_.bInheritHandle = FALSE;
        }
    }
    ~Schutz() {
        if (sd_) ::LocalFree(sd_);
    }
    Schutz(const Schutz&) = delete;
    Schutz& operator=(const Schutz&) = delete;
    SECURITY_ATTRIBUTES* Attribute() { return sd_ ? &attribute_ : nullptr; }

private:
    PSECURITY_DESCRIPTOR sd_ = nullptr;
    SECURITY_ATTRIBUTES attribute_{};
};

// Whether the object behind h belongs to the user. One that someone else made under our
// name is never obeyed: its maker could set it whenever it liked.
bool Eigenes(HANDLE h, const Benutzer& b) {
    PSID besitzer = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetSecurityInfo(h, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &besitzer, nullptr, nullptr, nullptr,
                          &sd) != ERROR_SUCCESS)
        return false;
    const bool eigen = besitzer && ::EqualSid(besitzer, b.sid);
    ::LocalFree(sd);
    return eigen;
}

// Sets the named event of the copy that runs, if it is the user's. The first copy may still
// be starting up: its mutex exists before its events, so ask for a few seconds.
bool Signal_Geben(const QString& name, const char* art, const Benutzer& b) {
    const std::wstring objekt = Objekt(name, art);
    for (int versuch = 0; versuch < 50; ++versuch) {
        if (HANDLE e = ::OpenEventW(EVENT_MODIFY_STATE | READ_CONTROL, FALSE, objekt.c_str())) {
            const bool gesetzt = Eigenes(e, b) && ::SetEvent(e);
            ::CloseHandle(e);
            return gesetzt;
        }
        QThread::msleep(100);
    }
    return false;
}

// A name that another account holds: a mutex or an event we may not open, or an object of
// another kind under it.
bool Fremd_Belegt(DWORD fehler) { return fehler == ERROR_ACCESS_DENIED || fehler == ERROR_INVALID_HANDLE; }

} // namespace

EinzigeInstanz::~EinzigeInstanz() {
    for (void* h : {zeigen_, beenden_, sperre_})
        if (h) ::CloseHandle(h);
}

bool EinzigeInstanz::Erste() {
    if (name_.isEmpty()) return true;
    const std::optional<Benutzer> b = Dieser_Benutzer();
    if (!b) return true; // without knowing the user no object can be protected: run
    Schutz schutz(*b);
    if (!schutz.Attribute()) return true;
    // The mutex decides who is first; it disappears with the last handle, so a copy that
    // was killed leaves nothing behind.
    HANDLE m = ::CreateMutexW(schutz.Attribute(), FALSE, Objekt(name_, "sperre").c_str());
    const DWORD fehler = ::GetLastError();
    if (!m) {
        if (!Fremd_Belegt(fehler)) return true; // no object possible here: run
        Fremd_Melden(Objekt(name_, "sperre"));
        return false;
    }
    if (fehler == ERROR_ALREADY_EXISTS) {
        const bool eigen = Eigenes(m, *b);
        ::CloseHandle(m);
        if (!eigen) {
            Fremd_Melden(Objekt(name_, "sperre"));
            return false;
        }
        // Another copy holds it; even when it does not answer, a second would remind twice.
        Signal_Geben(name_, "zeigen", *b);
        return false;
    }
    sperre_ = m;
    if (Zuhoeren()) return true;
    // An event under our name that is not ours: this copy listens to nothing it cannot trust.
    for (void** h : {&zeigen_, &beenden_, &sperre_}) {
        if (*h) ::CloseHandle(*h);
        *h = nullptr;
    }
    return false;
}

bool EinzigeInstanz::Zuhoeren() {
    const std::optional<Benutzer> b = Dieser_Benutzer();
    if (!b) return true;
    Schutz schutz(*b);
    const auto ereignis = [&](void*& h, const char* art, void (EinzigeInstanz::*signal)()) {
        h = ::CreateEventW(schutz.Attribute(), FALSE, FALSE, Objekt(name_, art).c_str());
        const DWORD fehler = ::GetLastError();
        if (!h && Fremd_Belegt(fehler)) {
            Fremd_Melden(Objekt(name_, art));
            return false;
        }
        if (!h) return true; // this copy runs, later starts find no one to ask
        // Left over by nobody: an event lives only as long as someone holds it, and the mutex
        // says no copy runs. What exists already was made by someone who waits for this name.
        if (fehler == ERROR_ALREADY_EXISTS && !Eigenes(h, *b)) {
            Fremd_Melden(Objekt(name_, art));
            return false;
        }
        auto* n = new QWinEventNotifier(h, this);
        connect(n, &QWinEventNotifier::activated, this, signal);
        return true;
    };
    return ereignis(zeigen_, "zeigen", &EinzigeInstanz::Zeigen) &&
           ereignis(beenden_, "beenden", &EinzigeInstanz::Beenden);
}

void EinzigeInstanz::Fremd_Melden(const std::wstring& objekt) {
    fehler_ = QStringLiteral("Ein Programm eines anderen Benutzers hat den Namen „%1“ belegt, über den sich dieses "
                             "Programm mit seinen eigenen Starts verständigt. Damit dieses fremde Programm es nicht "
                             "steuern kann, startet es nicht.\r\rMelden Sie das bitte Ihrem Administrator.")
                  .arg(QString::fromStdWString(objekt));
}

bool EinzigeInstanz::Beenden_Bitten(const QString& name) {
    if (name.isEmpty()) return false;
    const std::optional<Benutzer> b = Dieser_Benutzer();
    if (!b) return false;
    // Without the mutex no copy runs, and none is starting: no need to wait for one.
    HANDLE m = ::OpenMutexW(SYNCHRONIZE | READ_CONTROL, FALSE, Objekt(name, "sperre").c_str());
    if (!m) return false;
    const bool eigen = Eigenes(m, *b);
    ::CloseHandle(m);
    return eigen && Signal_Geben(name, "beenden", *b);
}

QString EinzigeInstanz::Standardname(const QString& programm) {
    // Global\ is the machine's namespace, which every session shares: one copy per user
    // whatever session it was started from. The user's SID keeps the accounts apart, also
    // two of the same name (a local one and one of a domain).
    const std::optional<Benutzer> b = Dieser_Benutzer();
    if (!b) return {};
    return QStringLiteral("Global\\Wochora-") + programm + QStringLiteral("-%1-") + b->text;
}

#else

EinzigeInstanz::~EinzigeInstanz() = default;

namespace {

// Sends one line to the copy that listens under name; false when none answers. antwort, when
// given, receives the line the copy answers with (empty from one that answers nothing).
bool Senden(const QString& name, const QByteArray& zeile, QByteArray* antwort = nullptr) {
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(100)) return false;
    s.write(zeile);
    s.waitForBytesWritten(1000);
    if (antwort) {
        for (QDeadlineTimer frist(2000);
             !s.canReadLine() && !frist.hasExpired() && s.state() == QLocalSocket::ConnectedState;)
            s.waitForReadyRead(static_cast<int>(std::max<qint64>(frist.remainingTime(), 1)));
        *antwort = s.canReadLine() ? s.readLine(4096).trimmed() : QByteArray();
    }
    s.disconnectFromServer();
    return true;
}

// The fields of a request or an answer: tab-separated, the texts in UTF-8; a tab or line break
// inside one (a folder's name may hold them) becomes a blank.
QByteArray Feld(const QString& text) {
    QByteArray f = text.toUtf8();
    f.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
    return f;
}

} // namespace

bool EinzigeInstanz::Erste() {
    if (name_.isEmpty()) return true;
    // The lock decides who is first, even when two start at the same moment; the socket
    // only carries the request. A lock whose process is gone counts as free.
    sperre_ = std::make_unique<QLockFile>(name_ + QStringLiteral(".sperre"));
    sperre_->setStaleLockTime(0);
    // The first copy may still be starting up: ask it for a few seconds.
    for (int versuch = 0; versuch < 50; ++versuch) {
        if (sperre_->tryLock(0)) return Zuhoeren();
        if (sperre_->error() != QLockFile::LockFailedError) return true; // no lock possible here: run
        QByteArray antwort;
        if (Senden(name_, "zeigen\t" + Feld(anzeige_) + '\t' + Feld(ordner_) + '\n', &antwort)) {
            const QList<QByteArray> teile = antwort.split('\t');
            if (teile.size() == 3 && teile[0] == "anderswo")
                anderswo_ = Andere{QString::fromUtf8(teile[1]), QString::fromUtf8(teile[2])};
            return false;
        }
        QThread::msleep(100);
    }
    // Another copy holds the lock but does not answer: a second would remind twice.
    return false;
}

bool EinzigeInstanz::Beenden_Bitten(const QString& name) { return !name.isEmpty() && Senden(name, "beenden\n"); }

bool EinzigeInstanz::Zuhoeren() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a copy that was killed: the lock says it is ours now.
    QLocalServer::removeServer(name_);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            // The request is whole once its line is there or the caller hung up; anything
            // but an end request asks for the window, as a bare connection always did.
            auto erledigt = std::make_shared<bool>(false);
            auto lesen = [this, s, erledigt](bool ende) {
                if (*erledigt || (!ende && !s->canReadLine())) return;
                *erledigt = true;
                const QList<QByteArray> teile = s->readLine(4096).trimmed().split('\t');
                if (teile[0] == "beenden") {
                    s->disconnectFromServer();
                    emit Beenden();
                    return;
                }
                // A start on another display, or with another working folder, would not see
                // this copy's window, or would take it for one of its folder: it hears where
                // this one runs instead. A bare request (an older start) is shown the window.
                if (teile.size() == 3 &&
                    (QString::fromUtf8(teile[1]) != anzeige_ || QString::fromUtf8(teile[2]) != ordner_)) {
                    s->write("anderswo\t" + Feld(anzeige_) + '\t' + Feld(ordner_) + '\n');
                    s->flush();
                    s->disconnectFromServer();
                    return;
                }
                s->write("gezeigt\n");
                s->flush();
                s->disconnectFromServer();
                emit Zeigen();
            };
            connect(s, &QLocalSocket::readyRead, this, [lesen] { lesen(false); });
            connect(s, &QLocalSocket::disconnected, this, [s, lesen] {
                lesen(true);
                s->deleteLater();
            });
            lesen(false);
        }
    });
    // Without a socket this copy still runs; later starts then find no one to ask and wait.
    server_->listen(name_);
    return true;
}

QString EinzigeInstanz::Standardname(const QString& programm) {
    const uid_t uid = ::getuid();
    // A folder that is this user's alone: made by the user, no one else may enter it.
    auto eigen = [uid](const QString& ordner) {
        struct stat st {};
        const QByteArray pfad = QFile::encodeName(ordner);
        return ::lstat(pfad.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
               (st.st_mode & 077) == 0;
    };
    // The runtime folder belongs to the user alone and lives as long as the login.
    QString ordner = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (ordner.isEmpty() || !QDir::isAbsolutePath(ordner) || !eigen(ordner)) {
        // Without it, a folder in the user's cache. Not the temporary folder: another user
        // could make the folder there first and so switch the rule off.
        QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
            const QString heim = qEnvironmentVariable("HOME");
            if (heim.isEmpty() || !QDir::isAbsolutePath(heim)) return {};
            cache = heim + QStringLiteral("/.cache");
        }
        ::mkdir(QFile::encodeName(cache).constData(), 0700);
        ordner = cache + QStringLiteral("/wochora-laufzeit");
        ::mkdir(QFile::encodeName(ordner).constData(), 0700);
        if (!eigen(ordner)) return {};
    }
    // One per user on this computer, whatever display or session it was started from: two
    // monitors on one folder would remind of everything twice.
    return ordner + QStringLiteral("/wochora-") + programm.toLower();
}

#endif

} // namespace plattform
