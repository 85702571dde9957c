/*
 * Hands out rows fixed at construction in successive pieces, each row's values packed in a block
 * of its own that the caller frees with FreeProws.
 */
#include "platform/mapi/MapiTable.h"

#include "platform/mapi/MapiValues.h"

#include <algorithm>

namespace platform {

HRESULT MapiTable::QueryRows(LONG rowCount, ULONG, LPSRowSet* rows)
{
    if (!rows || rowCount <= 0)
        return MAPI_E_INVALID_PARAMETER;
    *rows = nullptr;
    if (const HRESULT fault = StepFault(step_); fault != S_OK)
        return fault;
    // With 5 rows and next_ at 3, a request for 10 gives 2; at the end it gives 0, which still
    // succeeds with an empty set.
    const size_t count = std::min(size_t(rowCount), rows_.size() - next_);
    void* block = nullptr;
    const size_t size = offsetof(SRowSet, aRow) + std::max<size_t>(count, 1) * sizeof(SRow);
    if (MAPIAllocateBuffer(ULONG(size), &block) != S_OK)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    auto* set = static_cast<LPSRowSet>(block);
    // Counts only rows already packed, so that FreeProws can release a half-built set.
    set->cRows = 0;
    SRow* row = set->aRow;
    for (size_t index = 0; index < count; ++index, ++row) {
        const MessageValues& values = rows_[next_ + index];
        row->ulAdrEntryPad = 0;
        row->cValues = ULONG(values.size());
        row->lpProps = PackValues(values);
        if (!row->lpProps) {
            FreeProws(set);
            return MAPI_E_NOT_ENOUGH_MEMORY;
        }
        ++set->cRows;
    }
    // Moved only after every row is packed, so a call that failed can be repeated without losing
    // rows.
    next_ += count;
    *rows = set;
    return S_OK;
}

} // namespace platform
