#pragma once

namespace orvo {

// A write over a row read again just before it goes: the fields the operator
// left as the editor opened take the stored value, so what another operator
// changed since stays. Fields named together are one choice (a call place, a
// person) and go together: all stored, unless the operator changed any.
template <typename Row, typename... Fields>
void keepStoredUnlessChanged(Row &merged, const Row &typed, const Row &opened, const Row &stored, Fields... fields)
{
    if (((typed.*fields == opened.*fields) && ...))
        ((merged.*fields = stored.*fields), ...);
}

} // namespace orvo
