#pragma once

#include <functional>

#include <QLocalServer>
#include <QString>

// Keeps the program to one running instance per user. The first instance listens on a local
// socket named "PreventSecondInstance" in the user's runtime folder (only the user can reach
// it); a second start finds it there, asks it to restore and raise its window, and ends.
class CSingleInstance : public QObject {
public:
    static constexpr const char* kServerName = "PreventSecondInstance";
    // What a second start sends to the first.
    static constexpr const char* kRaiseRequest = "raise\n";

    // folder: where the socket lives; by default the user's runtime folder.
    explicit CSingleInstance(const QString& folder = DefaultFolder(), QObject* parent = nullptr);
    ~CSingleInstance() override;

    static QString DefaultFolder();
    QString ServerPath() const { return path_; }

    // true: no other instance runs and this one now listens (also when it cannot listen; the
    // program then runs unguarded). false: another instance runs and has been asked to raise
    // its window.
    bool Claim();
    // Runs on the user-interface thread for every raise request of a later start.
    void SetRaiseHandler(std::function<void()> handler) { raise_ = std::move(handler); }

private:
    bool AskRunningInstance() const;
    void OnNewConnection();

    QString path_;
    QLocalServer server_;
    std::function<void()> raise_;
};
