/*
 * Builds one document's parts and links them by reference. Members are constructed in declared
 * order, so the viewer, search and runner exist before the commands, and the runner's callbacks
 * reach the search through this.
 */
#include "core/command/document.h"

#include <utility>

namespace quib {

TDocument::TDocument(ViewerHost& host, SearchWindow& window, const TMessages& messages,
                     const TMenuCaptions& captions, TRecentFiles& recent, TFileSystem& files,
                     std::function<void(const std::exception&)> reportError)
    : Viewer(host, messages, files),
      Runner([this] { return Search.IsRunning(); }, [this] { Search.SearchAborted = true; },
             std::move(reportError)),
      Commands(Viewer, host, Search, window, Runner, captions, &recent),
      Replace(Viewer, host, Search, window, Runner),
      Editor(Viewer) {}

}  // namespace quib
