#pragma once

#include "design/sheet/SheetHost.h"
#include "directory/records/GroupRecords.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QDialog;
class QLabel;
class QLineEdit;

namespace orvo {

class DirectoryState;

// The sheet that creates a contact group, or renames and re-describes one
// (`editing` holds the group). It saves through the store, closes itself on
// success and keeps what was typed, with the store's error line, on failure.
// While its save is out it refuses to close.
class GroupFormSheet final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    GroupFormSheet(DirectoryState &state, std::optional<GroupRow> editing, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *descriptionField() const { return m_description; }
    QAbstractButton *saveButton() const { return m_save; }
    QLabel *errorLine() const { return m_error; }
    // Shown after a lost create beside an equal group that may be a colleague's.
    QAbstractButton *keepFoundButton() const { return m_keepFound; }
    QAbstractButton *makeAnotherButton() const { return m_makeAnother; }
    void save();
    bool isSaving() const noexcept { return m_saving; }
    bool refusesClose() const override { return m_saving; }

signals:
    // The store saved the group; the host closes the sheet.
    void saved();
    // Cancel or the close symbol.
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void send(FoundRecordChoice choice);

    QPointer<DirectoryState> m_state;
    std::optional<GroupRow> m_editing;
    // The last create this sheet sent.
    std::optional<GroupCreateAttempt> m_lastCreate;
    bool m_saving = false;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_description = nullptr;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_keepFound = nullptr;
    QAbstractButton *m_makeAnother = nullptr;
    QLabel *m_error = nullptr;
};

// The form inside a Directory sheet's dialog: saving accepts the dialog,
// cancel and the close symbol reject it.
GroupFormSheet *groupFormSheetContent(DirectoryState &state, std::optional<GroupRow> editing, QDialog &dialog);

} // namespace orvo
