#include "app/gui/WindowFrontEnd.h"

#include <memory>

#include <QApplication>
#include <QTimer>

#include "app/gui/MainWindow.h"
#include "host/queue/SysServicePass.h"
#include "host/window/MAIN000.h"

namespace gui {

int runWindow(const char* programPath, host::ServerSetup setup, const std::vector<std::string>& arguments) {
    // The toolkit gets no command-line arguments of ours: the server reads its own.
    int argc = 1;
    char* argv[] = {const_cast<char*>(programPath), nullptr};
    QApplication app(argc, argv);

    int status = 0;
    {
        auto window = std::make_shared<MainWindow>();
        setup.view = window;
        host::Server S(setup);
        host::installServicePass(S);
        host::TfrmMAIN000 form(S, *window, arguments);
        window->attach(&form);
        window->show();
        // Start-up runs once the window is on the screen, as the message loop starts.
        QTimer::singleShot(0, window.get(), [&form] { form.FormShow(); });
        app.exec();
        status = form.startupFailed() ? 1 : 0;
        window->attach(nullptr);
    }
    return status;
}

}  // namespace gui
