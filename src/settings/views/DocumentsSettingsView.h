#pragma once

#include "settings/views/DocumentDefaultsEditor.h"

#include <QUuid>
#include <QWidget>

#include <optional>

namespace orvo {

// The Settings documents page: the document defaults editor over the
// workspace's Publishing store, read again each time the page comes on
// screen and when the workspace changes.
class DocumentsSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // The editor's widths on this page.
    static DocumentDefaultsInputs withPageWidths(DocumentDefaultsInputs inputs);

    DocumentsSettingsView(DocumentDefaultsInputs inputs, QWidget *parent = nullptr);

    DocumentDefaultsEditor *editor() const noexcept { return m_editor; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void reload();

    DocumentDefaultsInputs m_inputs;
    DocumentDefaultsEditor *m_editor = nullptr;
    std::optional<QUuid> m_readFor;
};

} // namespace orvo
