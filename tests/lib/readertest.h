#pragma once
// What the reader's tests share: the program's own application object (so failures
// reach the error box), a private staging directory, chapter texts as the view reads
// them, message boxes answered (tests/lib/modal.h), and real clicks on the chapter list.

#include "content/staging.h"
#include "shell/skin/application.h"
#include "tests/lib/modal.h"
#include "views/richtextview.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace risala::test {

// The text of chapter n exactly as the reader's view holds it, staged and loaded the
// way the reader does.
inline QString chapterText(int n)
{
    ensureStagingDir();
    RichTextView view;
    stageChapterAndLoad(
        ContentStore::instance(), n,
        [&view](const QString &, const QByteArray &bytes) { view.loadFromBytes(bytes); }, AfterLoad::Delete);
    return view.text();
}

// A left click on a title of the list as a hand makes it: press, a moment in which
// the program handles what the press started, release.
inline void clickRow(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
}

// Runs a test object under the program's application object, with a staging
// directory of its own.
template<typename TestObject>
int runReaderTest(int argc, char **argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    Application app(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace risala::test
