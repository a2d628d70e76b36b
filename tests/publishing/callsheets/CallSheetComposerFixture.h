#pragma once

// The call-sheet composer offscreen over the store on the stand-in: the
// fixture its view tests share.

#include "publishing/callsheets/CallSheetStoreFixture.h"

#include "design/document/DocumentKit.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

// Named, not in an unnamed namespace: the test files that share it make one
// fixture class, as gtest requires of one suite across files.

class CallSheetComposerViewTest : public CallSheetStoreTest
{
protected:
    void TearDown() override
    {
        composer.reset();
        CallSheetStoreTest::TearDown();
    }

    static TenantContext context(bool readOnly = false)
    {
        TenantContext made;
        made.tenantId = tenant();
        made.isReadOnly = readOnly;
        return made;
    }

    CallSheetComposerView &open(bool readOnly = false)
    {
        composer = std::make_unique<CallSheetComposerView>(*store, context(readOnly), nullptr);
        composer->show();
        // Focus reaches a field only in the active window.
        QApplication::setActiveWindow(composer.get());
        return *composer;
    }

    CallSheetComposerView &openNew(bool readOnly = false)
    {
        reload();
        store->beginCreate();
        return open(readOnly);
    }

    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    void typeInto(const QString &label, const QString &text) { type(composer->field(label)->field(), text); }

    std::unique_ptr<CallSheetComposerView> composer;
};

} // namespace orvo::test
