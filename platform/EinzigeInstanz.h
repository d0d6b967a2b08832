#pragma once
// One copy of a program per user. The first start listens under a name; a later start finds
// it there, asks it to show itself and ends. The same channel carries a request to end, which
// the Windows installer sends before it replaces the program. On Linux a lock file and a
// local socket in a folder of the user's alone, on Windows (whose build has no local sockets)
// a named mutex and two named events in the machine's namespace, which only the user may
// open; one made there by someone else is never obeyed.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QLocalServer;
class QLockFile;

namespace plattform {

class EinzigeInstanz : public QObject {
    Q_OBJECT
public:
    // name: on Linux a socket path, its lock file beside it; on Windows a kernel object name
    // with "%1" where the kind of object goes ("sperre", "zeigen", "beenden").
    // Empty: no hand-over at all.
    explicit EinzigeInstanz(QString name, QObject* eltern = nullptr);
    ~EinzigeInstanz() override;

    // Who this copy is: the display it shows its windows on and its working folder. A later
    // start from another display, or with another folder, is not shown this copy's window but
    // told where it runs (Linux; on Windows the running copy shows its window, in its session).
    void Angaben_Setzen(QString anzeige, QString ordner);

    // True when this is the first copy, which listens from now on. False when another
    // copy runs; it has been asked to show itself (or did not answer in time). False too,
    // with Fehler() saying why in German, when another user holds the name (Windows).
    bool Erste();
    const QString& Fehler() const { return fehler_; }

    // Where the running copy is, after Erste() gave false because it runs on another display
    // or with another working folder; empty when it showed itself.
    struct Andere {
        QString anzeige, ordner;
    };
    const std::optional<Andere>& Anderswo() const { return anderswo_; }

    // Asks the copy that runs under name to end. False when none could be asked.
    static bool Beenden_Bitten(const QString& name);

    // The name for a program of this user: on Linux in the user's runtime folder (or, without
    // one, in a folder of the user's cache), on Windows Global\Wochora-<programm>-%1-<user's SID>.
    static QString Standardname(const QString& programm);

signals:
    // A later start asked this copy to show itself.
    void Zeigen();
    // The user (the installer) asked this copy to end.
    void Beenden();

private:
    bool Zuhoeren();

    QString name_;
    QString anzeige_, ordner_;
    std::optional<Andere> anderswo_;
    QString fehler_;
#ifdef _WIN32
    void Fremd_Melden(const std::wstring& objekt);
    void* sperre_ = nullptr; // the mutex: held as long as this copy runs
    void* zeigen_ = nullptr;
    void* beenden_ = nullptr;
#else
    std::unique_ptr<QLockFile> sperre_;
    QLocalServer* server_ = nullptr;
#endif
};

} // namespace plattform
