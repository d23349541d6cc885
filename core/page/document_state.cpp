/*
 * Generates the viewer state's construction, destruction and moves.
 */
#include "core/page/document_state.h"

#include "core/file/data_file.h"

namespace quib {

TViewerState::TViewerState() = default;
TViewerState::~TViewerState() = default;
// The source's buffers become null, but its lengths and flags keep their values.
TViewerState::TViewerState(TViewerState&&) noexcept = default;
TViewerState& TViewerState::operator=(TViewerState&&) noexcept = default;

}  // namespace quib
