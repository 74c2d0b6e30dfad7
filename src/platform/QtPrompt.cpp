#include "platform/QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace velk {

namespace {

// Runs f on the user-interface thread and waits for its result.
template <typename F>
auto OnUiThread(F f) -> decltype(f())
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    decltype(f()) result{};
    QMetaObject::invokeMethod(app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

QString Q(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int QtPrompt::MessageBox(const std::string& text, unsigned style, const std::string& caption)
{
    return OnUiThread([&] {
        QMessageBox box(IconOf(style), Q(caption), Q(text), QMessageBox::NoButton, parent_);
        switch (style & kButtonMask) {
        case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok: return int(IDOK);
        case QMessageBox::Yes: return int(IDYES);
        case QMessageBox::No: return int(IDNO);
        default: return (style & kButtonMask) == MB_OK ? int(IDOK) : int(IDCANCEL);
        }
    });
}

int QtPrompt::Choice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons)
{
    return OnUiThread([&] {
        QMessageBox box(QMessageBox::Question, Q(caption), Q(text), QMessageBox::NoButton, parent_);
        std::vector<QAbstractButton*> added;
        for (const auto& label : buttons)
            added.push_back(box.addButton(Q(label), QMessageBox::AcceptRole));
        box.exec();
        for (size_t i = 0; i < added.size(); ++i)
            if (box.clickedButton() == added[i])
                return static_cast<int>(i);
        return -1;
    });
}

std::optional<std::string> QtPrompt::FileName(const FileDialogRequest& request)
{
    return OnUiThread([&]() -> std::optional<std::string> {
        QString start = Q(request.directory);
        if (!request.fileName.empty())
            start = start.isEmpty() ? Q(request.fileName) : start + "/" + Q(request.fileName);
        const QString name = request.save
            ? QFileDialog::getSaveFileName(parent_, Q(request.caption), start, Q(request.filter))
            : QFileDialog::getOpenFileName(parent_, Q(request.caption), start, Q(request.filter));
        if (name.isEmpty())
            return std::nullopt;
        return name.toLocal8Bit().toStdString();
    });
}

std::optional<std::string> QtPrompt::Folder(const std::string& caption, const std::string& start)
{
    return OnUiThread([&]() -> std::optional<std::string> {
        const QString folder = QFileDialog::getExistingDirectory(parent_, Q(caption), Q(start));
        if (folder.isEmpty())
            return std::nullopt;
        return folder.toLocal8Bit().toStdString();
    });
}

int QtPrompt::Dialog(ModalDialog& dialog)
{
    return OnUiThread([&] { return dialog.RunModal(); });
}

}  // namespace velk
