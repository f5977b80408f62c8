#pragma once
#include <QIcon>

namespace gui {

// The window's image list: the few pictures the server shows, by their numbers.
QIcon imageListIcon(int index);

// The picture on the left of the System Error dialog.
QIcon systemErrorPicture();

}  // namespace gui
