#pragma once
// One copy of a program per user and desktop session. The first start listens under a
// name; a later start finds it there, asks it to show itself and ends. On a platform
// without the means (the Windows build has no local sockets), every start is the first.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace plattform {

class EinzigeInstanz : public QObject {
    Q_OBJECT
public:
    // name: a socket path; its lock file lies beside it. Empty: no hand-over at all.
    explicit EinzigeInstanz(QString name, QObject* eltern = nullptr);
    ~EinzigeInstanz() override;

    // True when this is the first copy, which listens from now on. False when another
    // copy runs; it has been asked to show itself (or did not answer in time).
    bool Erste();

    // The name for a program in this user's session, in the user's runtime folder.
    static QString Standardname(const QString& programm);

signals:
    // A later start asked this copy to show itself.
    void Zeigen();

private:
    bool Zuhoeren();

    QString name_;
    std::unique_ptr<QLockFile> sperre_;
    QLocalServer* server_ = nullptr;
};

} // namespace plattform
