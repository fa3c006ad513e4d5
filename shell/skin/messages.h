#pragma once
// The program's two message boxes and the rules for their texts.

#include <QString>

#include <functional>

class QMessageBox;

namespace risala {

// The program file's name up to its first dot, every letter after the first in lower case.
QString applicationTitleFor(const QString &programFileName);
// The title of this running program.
QString applicationTitle();

// A failure's message as the error box shows it: a full stop is appended when the last
// character's code is greater than that of the full stop.
QString errorBoxText(const QString &message);

// A modal box with the text and one OK button, left to right, captioned with the title.
void showInformation(const QString &text);
// A modal box with an error icon and one OK button, text by errorBoxText().
void showError(const QString &message);

// For runs nobody attends (tests, benchmarks): while an answer is set, every box, once up
// in its own modal loop, is handed to it to read and close. Returns the answer it replaces,
// so that a caller can put that one back.
using MessageBoxAnswer = std::function<void(QMessageBox &box)>;
MessageBoxAnswer answerMessageBoxesWith(MessageBoxAnswer answer);

} // namespace risala
