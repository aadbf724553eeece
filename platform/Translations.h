#pragma once

class QCoreApplication;

// Loads the toolkit's own Japanese texts (the standard buttons, file and print dialogs),
// whatever the desktop's language: the whole program speaks Japanese. Returns false when
// Debian's translations are not installed; the toolkit then stays in English.
bool installJapaneseToolkitTexts(QCoreApplication &app);
