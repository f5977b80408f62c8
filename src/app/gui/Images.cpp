/*
 * Maps picture numbers to the application style's standard icons, looked up afresh on each call,
 * so the result follows the style in force at that moment.
 */
#include "app/gui/Images.h"

#include <QApplication>
#include <QStyle>

namespace gui {

QIcon imageListIcon(int index) {
    QStyle* style = QApplication::style();
    switch (index) {
        case 28: return style->standardIcon(QStyle::SP_MessageBoxInformation);
        case 29: return style->standardIcon(QStyle::SP_DialogApplyButton);
        case 50: return style->standardIcon(QStyle::SP_MessageBoxWarning);
        case 72: return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case 101: return style->standardIcon(QStyle::SP_BrowserStop);
        // A number without its own case still yields a picture, so callers need no check.
        default: return style->standardIcon(QStyle::SP_FileDialogInfoView);
    }
}

QIcon systemErrorPicture() { return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical); }

}  // namespace gui
