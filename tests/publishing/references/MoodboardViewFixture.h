#pragma once

// The collection's view over the moodboard store on the stand-in: the fixture
// its tests share (a seeded collection, the screenshots' folder).

#include "MoodboardFixture.h"
#include "ReferenceFiles.h"

#include "localbackend/demo/DemoAreas.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "design/sheet/SheetHost.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include <QMimeData>
#include <QDropEvent>
#include "platform/json/UuidText.h"
#include <QScrollArea>
#include <QTest>

namespace orvo::test {
namespace {

class MoodboardViewTest : public MoodboardTest
{
protected:
    QString screenshots() const
    {
        return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/references"));
    }

    // Pictures, a PDF, a folder named with "&" and one recently deleted.
    void seedCollection()
    {
        const QString story = storyText();
        assets->addReference(standIn.backend(), story, QStringLiteral("Cliffs & caves.png"), QStringLiteral("image/png"),
                             referencePng(640, 420, Qt::darkCyan));
        assets->addReference(standIn.backend(), story, QStringLiteral("Shot list.pdf"), QStringLiteral("application/pdf"),
                             localbackend::demo::demoReferencePdfBytes("Shot list"));
        assets->addReference(standIn.backend(), story, QStringLiteral("Harbour.png"), QStringLiteral("image/png"),
                             referencePng(300, 500, Qt::darkYellow));
        assets->addFolder(story, QStringLiteral("Salt & Cedar"));
        const QJsonObject old = assets->addReference(standIn.backend(), story, QStringLiteral("Old mood.png"),
                                                     QStringLiteral("image/png"), QByteArray("c"));
        assets->detach(story, old.value(QStringLiteral("id")).toString(), 20);
    }


    template <typename T>
    static T *named(QWidget &root, const char *name)
    {
        return root.findChild<T *>(QLatin1String(name));
    }
};

} // namespace
} // namespace orvo::test
