/*
 * Implements PracticeHost on top of Qt. Messages, confirmations and yes/no questions become modal
 * boxes over the parent window, files are opened through the desktop, and timers are wrapped
 * QTimers. In quiet mode no box is shown: messages are printed to standard error, Confirm and Ask
 * return true, and OpenPath does nothing.
 */
#include "ui/qt_host.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "ui/qt_text.h"

namespace vantor {

namespace {

class QtTimer : public PracticeTimer {
public:
    explicit QtTimer(std::function<void()> tick) {
        // The tick callback is moved into the lambda and runs on every timeout until Stop; the
        // QTimer lives and dies with this object.
        QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
    }
    void Start(int ms) override { timer_.start(ms); }
    void Stop() override { timer_.stop(); }
    bool Active() const override { return timer_.isActive(); }
    int Interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

} // namespace

void QtHost::Message(const std::string& text) {
    // Empty text shows nothing, in either mode.
    if (text.empty()) return;
    if (quiet_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    QMessageBox::information(parent_, QStringLiteral("提示"), Q(text));
}

bool QtHost::Confirm(const std::string& text, const std::string& title) {
    if (quiet_) return true;
    // Cancel is the default button, so pressing Enter refuses. An empty title falls back to 提示.
    return QMessageBox::warning(parent_, Q(title.empty() ? "提示" : title), Q(text),
                                QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel) == QMessageBox::Ok;
}

bool QtHost::Ask(const std::string& text) {
    if (quiet_) return true;
    // No is the default answer.
    return QMessageBox::question(parent_, QStringLiteral("提示"), Q(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

namespace {

// Whether the desktop names an application for the file's type: without one the desktop's
// opener starts, finds nothing and the user sees nothing happen.
bool HasDefaultApplication(const QString& path) {
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    // An HTML file with BROWSER set counts as openable without asking xdg-mime.
    if (type == "text/html" && !qEnvironmentVariableIsEmpty("BROWSER")) return true;
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return true; // not a freedesktop system: leave it to Qt
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
    // A query that takes longer than three seconds is treated as having an application.
    if (!p.waitForFinished(3000)) return true;
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

void QtHost::OpenPath(const std::string& path) {
    if (quiet_) return;
    const QString file = Q(path);
    // The check runs first, so openUrl is not tried for a type with no application. Either failure
    // shows the path so the user can open the file by hand.
    if (!HasDefaultApplication(file) || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        Message("没有可以打开它的程序，请自行打开：\n" + path);
}

std::unique_ptr<PracticeTimer> QtHost::CreateTimer(std::function<void()> tick) {
    return std::make_unique<QtTimer>(std::move(tick));
}

} // namespace vantor
