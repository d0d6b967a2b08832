#include "EinzigeInstanz.h"

#include <QLockFile>

#ifndef _WIN32
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plattform {

EinzigeInstanz::EinzigeInstanz(QString name, QObject* eltern) : QObject(eltern), name_(std::move(name)) {}

EinzigeInstanz::~EinzigeInstanz() = default;

#ifdef _WIN32

bool EinzigeInstanz::Erste() { return true; }
bool EinzigeInstanz::Zuhoeren() { return true; }
QString EinzigeInstanz::Standardname(const QString&) { return {}; }

#else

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
        QLocalSocket s;
        s.connectToServer(name_);
        if (s.waitForConnected(100)) {
            s.write("zeigen\n");
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
            return false;
        }
        QThread::msleep(100);
    }
    // Another copy holds the lock but does not answer: a second would remind twice.
    return false;
}

bool EinzigeInstanz::Zuhoeren() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a copy that was killed: the lock says it is ours now.
    QLocalServer::removeServer(name_);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            s->disconnectFromServer();
            emit Zeigen();
        }
    });
    // Without a socket this copy still runs; later starts then find no one to ask and wait.
    server_->listen(name_);
    return true;
}

QString EinzigeInstanz::Standardname(const QString& programm) {
    // The runtime folder belongs to the user alone and lives as long as the login.
    QString ordner = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const uid_t uid = ::getuid();
    struct stat st {};
    if (ordner.isEmpty() || !QDir::isAbsolutePath(ordner) || ::stat(QFile::encodeName(ordner).constData(), &st) != 0 ||
        st.st_uid != uid || (st.st_mode & 077) != 0) {
        // Without it, a folder of our own in the temporary folder, which nobody else may
        // have made for us.
        ordner = QDir::tempPath() + QStringLiteral("/wochora-%1").arg(uid);
        const QByteArray pfad = QFile::encodeName(ordner);
        ::mkdir(pfad.constData(), 0700);
        if (::lstat(pfad.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0)
            return {};
    }
    // One per desktop session, told apart by its display: every program of a session sees the
    // same one, whereas the login's id is missing where the desktop starts programs through
    // the user's service manager (the autostart, say). Without a display, the login's id.
    QString sitzung = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (sitzung.isEmpty()) sitzung = qEnvironmentVariable("DISPLAY");
    if (sitzung.isEmpty()) sitzung = qEnvironmentVariable("XDG_SESSION_ID");
    sitzung.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return ordner + QStringLiteral("/wochora-") + programm.toLower() + QLatin1Char('-') + sitzung;
}

#endif

} // namespace plattform
