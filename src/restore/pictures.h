#pragma once

#include <QPixmap>

namespace restore {

// The tool's two pictures, drawn at run time: a database with a returning
// arrow, and a backup archive.
QPixmap databasePicture(int size);
QPixmap archivePicture(int size);

} // namespace restore
