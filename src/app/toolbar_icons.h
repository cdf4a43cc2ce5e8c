// Toolbar icons: the desktop theme's, or small built-in drawings where the theme
// has none.
#pragma once

#include <QIcon>

class QStyle;

namespace quorlan {

QIcon toolbarIcon(int commandId, const QStyle* style);

}  // namespace quorlan
