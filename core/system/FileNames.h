#pragma once

#include <QString>

namespace FileNames {

// A household's or person's name made fit to be part of a proposed file name: every
// character that separates folders, that a desktop's file systems refuse (/ \ : * ? " < > |),
// or that is a control character (a tab, a line break, NUL …) becomes "_", and so does a
// leading "." or "-", so that the name can neither leave its folder, nor hide the file,
// nor pass for a command's option. An empty name stays empty.
QString safe(const QString &name);

} // namespace FileNames
