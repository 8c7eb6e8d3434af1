// The archive window's pictures, drawn by the program: the four action images (32 x 32) and
// their pressed forms.
#pragma once

#include <QPixmap>

namespace mimkelv {

enum class ActionPicture { kOpen, kMove, kRepack, kExit };
QPixmap ArchiveActionPicture(ActionPicture which, bool pressed);

}  // namespace mimkelv
