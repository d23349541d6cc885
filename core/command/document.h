// One open file's document as a window shows it: the page window over the file, its search, the
// runner that guards the window's handlers, the commands and the editing in place. A window
// holds one; what windows share (the message table, the menu's captions, the recent files)
// lives outside it and outlives it.
#pragma once

#include <exception>
#include <functional>

#include "core/command/command_runner.h"
#include "core/command/commands.h"
#include "core/command/recent_files.h"
#include "core/command/replace.h"
#include "core/edit/bookmark_list.h"
#include "core/edit/byte_editor.h"
#include "core/file/data_file.h"
#include "core/page/viewer.h"
#include "core/page/viewer_host.h"
#include "core/search/search_engine.h"
#include "core/text/messages.h"

namespace quib {

class TDocument {
 public:
  // Every reference outlives the document. `host` and `window` are the window's; an error that
  // escapes a handler run through Runner goes to `reportError`.
  TDocument(ViewerHost& host, SearchWindow& window, const TMessages& messages,
            const TMenuCaptions& captions, TRecentFiles& recent, TFileSystem& files,
            std::function<void(const std::exception&)> reportError);
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  TViewer Viewer;
  TSearchEngine Search;  // holds SearchAborted
  TCommandRunner Runner;
  TCommands Commands;
  TReplaceCommands Replace;
  TByteEditor Editor;
  TBookmarkList Bookmarks;  // the open file's; the window reads and keeps them
};

}  // namespace quib
