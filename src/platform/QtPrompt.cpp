#include "platform/QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace velk {

namespace {

QString Q(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon IconOf(unsigned style)
{
    switch (IconForStyle(style)) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// One question carried to the user-interface thread. The asking thread may give up on it
// (the prompt was closed) only while it has not started; once started it runs to its end.
template <typename R>
struct PendingAnswer {
    enum State { kWaiting, kRunning, kDone, kAbandoned };
    std::mutex mutex;
    std::condition_variable changed;
    State state = kWaiting;
    R result{};
};

}  // namespace

// Runs f on the user-interface thread and waits for its result.
template <typename F>
auto QtPrompt::OnUiThread(F f, decltype(f()) closedAnswer) -> decltype(f())
{
    using R = decltype(f());
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    if (closed_)
        return closedAnswer;
    auto pending = std::make_shared<PendingAnswer<R>>();
    QMetaObject::invokeMethod(
        app,
        [pending, &f] {
            {
                std::lock_guard lock(pending->mutex);
                if (pending->state != PendingAnswer<R>::kWaiting)
                    return;  // the asking thread gave up; f and what it refers to are gone
                pending->state = PendingAnswer<R>::kRunning;
            }
            R result = f();
            std::lock_guard lock(pending->mutex);
            pending->result = std::move(result);
            pending->state = PendingAnswer<R>::kDone;
            pending->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(pending->mutex);
    while (pending->state != PendingAnswer<R>::kDone) {
        if (closed_ && pending->state == PendingAnswer<R>::kWaiting) {
            pending->state = PendingAnswer<R>::kAbandoned;
            return closedAnswer;
        }
        pending->changed.wait_for(lock, std::chrono::milliseconds(50));
    }
    return std::move(pending->result);
}

namespace {

// A message or dialog belongs to the window that raised it: the dialog that is running, else
// the window the person works in. One that belonged to the main window instead would have the
// window manager raise the main window, with it, over the dialog that raised it.
QWidget* RaisingWindow(QWidget* fallback)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return fallback;
}

}  // namespace

QWidget* QtPrompt::Owner() const
{
    return RaisingWindow(parent_);
}

QWidget* DialogOwner()
{
    if (const auto* prompt = dynamic_cast<const QtPrompt*>(&CurrentPrompt()))
        return prompt->Owner();
    return RaisingWindow(nullptr);
}

QString QtPrompt::ShownText(const std::string& text)
{
    QString shown = Q(text);
    // A word joiner between the drive's colon and the first separator holds the path together.
    static const QRegularExpression drive("(\\b[A-Za-z]:)(?=[\\\\/])");
    shown.replace(drive, QStringLiteral("\\1") + QChar(0x2060));
    return shown;
}

int QtPrompt::MessageBox(const std::string& text, unsigned style, const std::string& caption)
{
    const int closed = (style & kButtonMask) == MB_OK ? int(IDOK) : int(IDCANCEL);
    return OnUiThread([&] {
        // On the heap: an owner that goes while the box is up takes the box with it.
        QPointer<QMessageBox> box =
            new QMessageBox(IconOf(style), Q(caption), ShownText(text), QMessageBox::NoButton, Owner());
        switch (style & kButtonMask) {
        case MB_OKCANCEL: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MB_YESNOCANCEL: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MB_YESNO: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box->setStandardButtons(QMessageBox::Ok); break;
        }
        const int pressed = box->exec();
        delete box;
        switch (pressed) {
        case QMessageBox::Ok: return int(IDOK);
        case QMessageBox::Yes: return int(IDYES);
        case QMessageBox::No: return int(IDNO);
        default: return closed;
        }
    }, closed);
}

int QtPrompt::Choice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons)
{
    return OnUiThread([&] {
        QPointer<QMessageBox> box =
            new QMessageBox(QMessageBox::Question, Q(caption), Q(text), QMessageBox::NoButton, Owner());
        std::vector<QAbstractButton*> added;
        for (const auto& label : buttons)
            added.push_back(box->addButton(Q(label), QMessageBox::AcceptRole));
        box->exec();
        int chosen = -1;
        for (size_t i = 0; box && i < added.size(); ++i)
            if (box->clickedButton() == added[i])
                chosen = static_cast<int>(i);
        delete box;
        return chosen;
    }, -1);
}

std::optional<std::string> QtPrompt::FileName(const FileDialogRequest& request)
{
    return OnUiThread([&]() -> std::optional<std::string> {
        QPointer<QFileDialog> dialog =
            new QFileDialog(Owner(), Q(request.caption), Q(request.directory), Q(request.filter));
        dialog->setObjectName("FileDialog");
        if (!request.fileName.empty())
            dialog->selectFile(Q(request.fileName));
        // A name typed without an extension gets the default one, as the system's file dialog
        // does: "plant" is saved as "plant.vlk" and Open finds it again.
        dialog->setDefaultSuffix(Q(request.defaultSuffix));
        if (request.save) {
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
        } else {
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
        }
        std::optional<std::string> chosen;
        if (dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().front().toLocal8Bit().toStdString();
        delete dialog;
        return chosen;
    }, std::nullopt);
}

std::optional<std::string> QtPrompt::Folder(const std::string& caption, const std::string& start)
{
    return OnUiThread([&]() -> std::optional<std::string> {
        const QString folder = QFileDialog::getExistingDirectory(Owner(), Q(caption), Q(start));
        if (folder.isEmpty())
            return std::nullopt;
        return folder.toLocal8Bit().toStdString();
    }, std::nullopt);
}

int QtPrompt::Dialog(ModalDialog& dialog)
{
    return OnUiThread([&] { return dialog.RunModal(); }, int(IDCANCEL));
}

}  // namespace velk
