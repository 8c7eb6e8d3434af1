// The pictures of the main window and the about box, drawn by the program itself.
#pragma once

#include <QPixmap>
#include <QSize>

namespace mimkelv {

QPixmap WindowBackgroundPicture(QSize size);
QPixmap SplashPicture(QSize size);
QPixmap PicturesIcon(QSize size);   // Image2
QPixmap FavoritesIcon(QSize size);  // Image1
QPixmap ProgramIcon(int side);

}  // namespace mimkelv
