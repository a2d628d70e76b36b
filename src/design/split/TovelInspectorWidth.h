#pragma once

#include <QObject>

#include <memory>
#include <optional>

namespace orvo {

class UserDefaults;

// The width of the inspector column, one value for the whole application:
// every list-and-inspector split observes the one shared instance, so a drag
// on one divider moves every column, and the committed width is kept in the
// user defaults under "tovel.inspector.column.width".
class TovelInspectorWidth final : public QObject
{
    Q_OBJECT

public:
    static constexpr char kKey[] = "tovel.inspector.column.width";
    static constexpr qreal kMinimum = 350;
    static constexpr qreal kMaximum = 560;
    static constexpr qreal kDefault = 430;
    // What a split leaves the list beside the divider and the column.
    static constexpr qreal kListMinimum = 360;
    static constexpr qreal kDividerWidth = 8;
    // A press this far either side of the divider takes it too (14 points in
    // all): it lies over the list's and the column's edges.
    static constexpr qreal kDividerGrab = 3;

    // The process-wide instance over the application's settings, made on first use.
    static TovelInspectorWidth &shared();
    // An instance over another store (tests).
    explicit TovelInspectorWidth(std::unique_ptr<UserDefaults> store, QObject *parent = nullptr);
    ~TovelInspectorWidth() override;

    qreal saved() const noexcept { return m_saved; }
    std::optional<qreal> live() const noexcept { return m_live; }
    // The dragged width while a drag runs; none drops the drag.
    void setLive(std::optional<qreal> width);

    // The column width for a split `containerWidth` wide.
    qreal width(qreal containerWidth) const;
    // The width a drag may propose, clamped for that container.
    static qreal clamp(qreal proposed, qreal containerWidth);
    // Ends a drag at that width: stored only when it moved by more than half a point.
    void commit(qreal width);

signals:
    void changed();

private:
    std::unique_ptr<UserDefaults> m_store;
    qreal m_saved = kDefault;
    std::optional<qreal> m_live;
};

} // namespace orvo
