// The Qt window driven by the window logic, on the offscreen platform.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "app/gui/MainWindow.h"
#include "app/gui/SystemErrorDialog.h"
#include "host/window/Log.h"
#include "host/window/MAIN000.h"
#include "host/window/SystemError.h"
#include "platform/BuildInfo.h"
#include "support/BuildPaths.h"
#include "support/TestSupport.h"

using namespace testsupport;

namespace {

// One application for the whole run, gone before the program's own statics are torn down
// (a QApplication left to static destruction can outlive the toolkit it needs).
class QtEnvironment : public ::testing::Environment {
public:
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static. The name is a writable array because the constructor takes char** and not constant
    // text.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "tolm_gui_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};
// The initialiser registers the environment before the tests run. GoogleTest owns it from then on
// and deletes it, so it must not be deleted here; the variable only serves to make the call happen
// at start-up.
[[maybe_unused]] ::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The server with its Qt window on a prepared machine.
struct Window {
    // The order matters: the machine's set-up takes the window, the server is built from that
    // set-up, and the form holds on to both. Only then is the form attached, so that the window
    // has something to pass its events to when it is shown.
    explicit Window(std::vector<std::string> args) {
        window = std::make_shared<gui::MainWindow>();
        server = std::make_unique<host::Server>(machine.setup(window));
        form = std::make_unique<host::TfrmMAIN000>(*server, *window, std::move(args));
        window->attach(form.get());
        window->show();
    }
    // The form is detached first because it is destroyed before the window; hiding the window must
    // no longer reach it.
    ~Window() {
        window->attach(nullptr);
        window->hide();
    }

    template <class T>
    T* child(const char* name) const {
        // findChild returns null for an unknown name or a wrong type. Throwing makes the test fail
        // with the name in the message instead of crashing on the null pointer.
        T* w = window->findChild<T*>(name);
        if (!w) throw std::runtime_error(std::string("no child ") + name);
        return w;
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    // isVisible is true only if the parents are shown as well, which is why the constructor shows
    // the window.
    bool shown(const char* button) const { return child<QPushButton>(button)->isVisible(); }

    // Members are destroyed in reverse order: form, server, this struct's hold on the window, then
    // the machine. Each goes before what it was built on, so they must not be rearranged.
    HostFixture machine;
    std::shared_ptr<gui::MainWindow> window;
    std::unique_ptr<host::Server> server;
    std::unique_ptr<host::TfrmMAIN000> form;
};

// Runs f on the modal window once it is up, inside its own event loop; call it just
// before the step that opens the window.
void onModal(std::function<void(QWidget*)> f) {
    // A timer of 0 ms fires as soon as an event loop runs, normally the modal window's own. If no
    // modal window is up yet, the function queues itself again and looks once more on the next
    // turn. The callback is copied into the timer because onModal has long returned by then.
    QTimer::singleShot(0, [f] {
        if (QWidget* w = QApplication::activeModalWidget())
            f(w);
        else
            onModal(f);
    });
}

// sendEvent delivers at once and straight to the widget, so keyboard focus plays no part. It does
// not take ownership of the event, which may therefore live on the stack.
void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// An image of one colour, or nearly so, is a blank window.
int colourCount(const QImage& image) {
    // Every second pixel in both directions is enough for a rough count and saves time: a picture
    // of 385 by 430 gives 193 times 215, or 41495 samples.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

std::string outputFolder() {
    // A variable that is set but empty counts as not set, so the pictures then go to the build
    // folder.
    const char* dir = std::getenv("TOLM_SCREENSHOT_DIR");
    return dir && *dir ? dir : buildpaths::BinaryDir;
}

}  // namespace

TEST(MainWindow, CaptionsAndLabelsAfterStartUpInBothForms) {
    struct Case {
        std::vector<std::string> args;
        int header;
        bool categoryPanel;
        QString category, count;
    } cases[] = {
        {{"CO", "01", "001"}, 45, false, "Server Category: ALL", "No.of.Companies: 1"},
        {{"CAT", "B"}, 81, true, "Server Category: B", "No.of.Companies: 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // The services must be registered before FormShow, which reads them. Both have category B:
        // started for company 01 and branch 001 the window counts one company, started for
        // category B it counts two.
        Window w(c.args);
        w.machine.addService("01", "001", "B");
        w.machine.addService("02", "001", "B");
        ASSERT_TRUE(w.form->FormShow());

        // The header is 36 pixels higher when the category panel is shown, 81 against 45.
        EXPECT_EQ(w.child<QFrame>("pnlHeader")->maximumHeight(), c.header);
        EXPECT_EQ(w.child<QFrame>("pnlSvrCategory")->isVisible(), c.categoryPanel);
        EXPECT_EQ(w.text("lblSvrCategory"), c.category);
        EXPECT_EQ(w.text("lblCompanyCnt"), c.count);
        EXPECT_EQ(w.text("lblCO"), "Processing:");
        EXPECT_EQ(w.text("lblCOName"), "CO");
        EXPECT_EQ(w.text("lblGlobal"), "GLOBAL");
        // Nothing has been started yet, so the time is still zero.
        EXPECT_EQ(w.text("lblTimeStarted"), "Time Started : 00:00:00");
        // The ampersand marks the shortcut letter in Qt, and the spaces are part of the caption,
        // so both belong to the comparison.
        EXPECT_EQ(w.child<QPushButton>("btnStart")->text(), " &Start");
        EXPECT_EQ(w.child<QPushButton>("btnStop")->text(), " &Stop");
        EXPECT_EQ(w.child<QPushButton>("btnClose")->text(), "  &Close ");
        EXPECT_EQ(w.child<QFrame>("AdvPanel1")->maximumHeight(), 55);
        EXPECT_EQ(w.text("StatusPanel0"), "MAIN000");
        EXPECT_EQ(w.text("StatusPanel1"), "Interval : 0 Secs");
        EXPECT_EQ(w.text("StatusPanel2"), QString("Version : ") + build::ProgramVersion);
        EXPECT_EQ(w.child<QLabel>("StatusPanel1")->width(), 170);
        EXPECT_TRUE(w.child<QPlainTextEdit>("memNotes")->toPlainText().contains("Connected to Common DB"));
        EXPECT_EQ(w.window->size(), QSize(385, 430));
    }
}

TEST(MainWindow, StartStopCloseVisibilityThroughACycle) {
    Window w({"CO", "01", "001"});
    w.machine.addService("01", "001");
    ASSERT_TRUE(w.form->FormShow());
    auto* timer = w.child<QTimer>("MainTimer");
    EXPECT_TRUE(w.shown("btnStart"));
    EXPECT_FALSE(w.shown("btnStop"));
    EXPECT_TRUE(w.shown("btnClose"));
    EXPECT_FALSE(timer->isActive());

    // click() runs the connected code before it returns, so the new state can be checked at once.
    // No event loop runs here, so the timer is active but cannot fire by itself and change the
    // buttons between the checks.
    w.child<QPushButton>("btnStart")->click();
    EXPECT_FALSE(w.shown("btnStart"));
    EXPECT_TRUE(w.shown("btnStop"));
    EXPECT_FALSE(w.shown("btnClose"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_EQ(w.text("lblTimeStarted"), "Time Started : 10:30:00");

    w.child<QPushButton>("btnStop")->click();
    EXPECT_TRUE(w.shown("btnStop"));  // until the next tick sees the request
    // The tick is called by hand in place of the timer. It acts on the stop request: the buttons
    // change back and the timer is switched off.
    w.form->MainTimerTimer();
    EXPECT_TRUE(w.shown("btnStart"));
    EXPECT_FALSE(w.shown("btnStop"));
    EXPECT_TRUE(w.shown("btnClose"));
    EXPECT_FALSE(timer->isActive());
    const QString log = w.child<QPlainTextEdit>("memNotes")->toPlainText();
    EXPECT_TRUE(log.contains(" -> ") && log.contains("Starting Server....") && log.contains("Stopping Server....") &&
                log.contains(" <- ") && log.contains("Server Stopped"))
        << log.toStdString();

    w.child<QPushButton>("btnClose")->click();
    EXPECT_TRUE(w.form->closed());
    // Runs whatever closing has queued before the window's visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.window->isVisible());
    // Closing must also give up the connection to the common database, not just hide the window.
    EXPECT_FALSE(w.server->cData.VorlaneCommon.connected());
}

// A window left open for weeks keeps its last lines only: past the bound the oldest go.
TEST(MainWindow, TheLogKeepsItsLastLinesOnly) {
    Window w({"CO", "01", "001"});
    w.machine.addService("01", "001");
    ASSERT_TRUE(w.form->FormShow());
    const auto* log = w.child<QPlainTextEdit>("memNotes")->document();
    const int bound = static_cast<int>(host::LogWindowLines);
    // The bulk straight into the window, the last lines as the server writes them.
    for (int i = 1; i <= bound; ++i) w.window->appendLog("]  line " + std::to_string(i));
    // These two lines take the real path through svr_WriteLog, which puts its own prefix in front
    // of the text; the bulk imitates the end of that prefix with "]  ".
    for (int i = bound + 1; i <= bound + 2; ++i) host::svr_WriteLog(*w.server, "line " + std::to_string(i));

    EXPECT_EQ(log->blockCount(), bound);
    EXPECT_TRUE(log->firstBlock().text().endsWith("]  line 3")) << log->firstBlock().text().toStdString();
    EXPECT_TRUE(log->lastBlock().text().endsWith("]  line " + QString::number(bound + 2)));
    EXPECT_FALSE(log->toPlainText().contains("Connected to Common DB"));
}

TEST(MainWindow, SystemErrorDialogShowsTheReportModally) {
    Window w({"CO", "01", "001"});
    w.machine.addService("01", "001");
    ASSERT_TRUE(w.form->FormShow());
    host::Server& S = *w.server;

    struct Seen {
        // The dialog's contents are copied into these plain values while it is open, because the
        // checks run after it has closed.
        bool modal = false;
        QString title, message, comment, errorNo, program, routine, logMsg, unit, version, panel;
        int height = 0;
        bool suggestions = false;
    };
    // An ASSERT in a lambda leaves only the lambda, which must return void. If the modal window is
    // of another type, the values keep their defaults and the later checks fail too.
    auto read = [](QWidget* modal, Seen& seen) {
        auto* d = qobject_cast<gui::TfrmCMN001*>(modal);
        ASSERT_NE(d, nullptr);
        seen.modal = d->isModal();
        seen.title = d->windowTitle();
        seen.message = d->findChild<QTextEdit*>("memMessage")->toPlainText();
        seen.comment = d->findChild<QPlainTextEdit*>("memComment")->toPlainText();
        seen.errorNo = d->findChild<QLineEdit*>("edtErrorNo")->text();
        seen.program = d->findChild<QLineEdit*>("edtPrgName")->text();
        seen.routine = d->findChild<QLineEdit*>("edtRoutine")->text();
        seen.logMsg = d->findChild<QLineEdit*>("edtLogMsg")->text();
        seen.unit = d->findChild<QLabel*>("stsUnit")->text();
        seen.version = d->findChild<QLabel*>("stsVersion")->text();
        seen.panel = d->findChild<QLabel*>("stsTitle")->text();
        seen.height = d->height();
        seen.suggestions = d->findChild<QGroupBox*>("pnlSuggestions")->isVisible();
    };

    // Without a comment: no suggestions panel, 320 pixels high; Enter closes it.
    Seen first;
    // This must be queued before the call that opens the dialog, since sfg_SystemError returns
    // only when the dialog is closed. The contents are read and the picture taken before Enter
    // closes it.
    onModal([&](QWidget* m) {
        read(m, first);
        m->grab().save(QString::fromStdString(outputFolder() + "/tolmsvr-system-error.png"));
        pressEnter(m);
    });
    // Set beforehand so that the check after the report can show that it has been cleared.
    S.LastErrorText = "kept until the report closes";
    host::sfg_SystemError(S, "900001", "SQL Error on Command[1] : \rno such table: STKBrands", "DataVLX",
                          "vlx_ExecSQL");
    EXPECT_TRUE(first.modal);
    EXPECT_EQ(first.title, "System Error");
    // The message starts with an empty line, and the carriage return inside it becomes a line
    // break.
    EXPECT_EQ(first.message, "\nSQL Error on Command[1] : \nno such table: STKBrands");
    EXPECT_EQ(first.errorNo, "900001");
    EXPECT_EQ(first.program, "DataVLX");
    EXPECT_EQ(first.routine, "vlx_ExecSQL");
    EXPECT_EQ(first.logMsg, "");
    EXPECT_EQ(first.unit, "CMN001");
    EXPECT_EQ(first.version, QString("Version : ") + build::ProgramVersion);
    EXPECT_EQ(first.panel, "System Error");
    EXPECT_EQ(first.height, 320);
    EXPECT_FALSE(first.suggestions);
    EXPECT_EQ(S.LastErrorText, "");

    // With a comment: the full dialog shows it after a line break; Close closes it.
    Seen second;
    onModal([&](QWidget* m) {
        read(m, second);
        m->findChild<QPushButton*>("btnClose")->click();
    });
    // The comment is picked up by the next report, which then clears it, so it does not turn up
    // again in a later one.
    S.ErrorComment = " Check that the SQL Driver or the Host address is correct";
    host::sfg_SystemError(S, "999992", "Connection to the Vorlane Database FAILED", "DataVLX", "ConnectDB_VLX");
    // The suggestions panel makes the dialog higher, 411 pixels against 320 without a comment.
    EXPECT_EQ(second.height, 411);
    EXPECT_TRUE(second.suggestions);
    EXPECT_EQ(second.comment, "\n Check that the SQL Driver or the Host address is correct");
    EXPECT_EQ(S.ErrorComment, "");
}

TEST(MainWindow, StartUpFailureShowsAModalMessageThenCloses) {
    // Company 09 with branch 009 has no service, as only 01/001 is registered, so start-up has to
    // fail.
    Window w({"CO", "09", "009"});
    w.machine.addService("01", "001");
    QString text;
    bool modal = false;
    // Queued before FormShow, which waits in the message box until accept() closes it. The text
    // and the modal state are copied out because the box is checked only afterwards.
    onModal([&](QWidget* m) {
        auto* box = qobject_cast<QMessageBox*>(m);
        ASSERT_NE(box, nullptr);
        text = box->text();
        modal = box->isModal();
        box->accept();
    });
    EXPECT_FALSE(w.form->FormShow());
    EXPECT_TRUE(modal);
    EXPECT_EQ(text, "[MAIN000-Read_Services] NO Company/Branch Settings found : 09/009");
    // A failed start-up closes the form by itself; nobody presses Close.
    EXPECT_TRUE(w.form->closed());
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.window->isVisible());
}

// Writes tolmsvr-window.png (and, in the dialog test, tolmsvr-system-error.png) into the
// build folder or TOLM_SCREENSHOT_DIR, for a person to look at.
TEST(MainWindow, ScreenshotOfTheStartedWindow) {
    Window w({"CAT", "A", "AUTO"});
    w.machine.addService("01", "001", "A");
    w.machine.addService("02", "001", "A");
    ASSERT_TRUE(w.form->FormShow());
    // A stop click only leaves a request for the next timer tick, as the cycle test shows, so this
    // call does not change the buttons.
    w.form->btnStopClick();
    QCoreApplication::processEvents();
    const QImage image = w.window->grab().toImage();
    EXPECT_EQ(image.size(), QSize(385, 430));
    // More than 16 colours means that captions and controls were really painted; a blank window
    // would have one or a few.
    EXPECT_GT(colourCount(image), 16);
    const std::string file = outputFolder() + "/tolmsvr-window.png";
    EXPECT_TRUE(image.save(QString::fromStdString(file))) << file;
}
