// The menu's one table: each item's place, shortcuts and the verb it calls. The menu is built
// from it, and its captions, built-in or the language file's, are found through it.
#include <QClipboard>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "app/dump/file_map_strip.h"
#include "app/form/MainUnit.h"
#include "app/form/bookmark_wiring.h"
#include "app/form/document_view.h"
#include "app/form/find_all_dock.h"
#include "app/form/form_layout.h"
#include "app/form/inspector_dock.h"
#include "app/form/main_menu.h"
#include "app/form/map_wiring.h"
#include "app/form/replace_flow.h"
#include "app/form/session.h"
#include "app/form/signal_close.h"
#include "app/form/sums_and_patches.h"
#include "app/form/window_font.h"
#include "app/platform/byte_clipboard.h"
#include "core/command/document.h"

namespace quib {

// Returns the table by value, with handlers that capture the form and so must not outlive it.
// Three helpers wrap a verb on the document: run just calls it, search calls it inside
// CursorToNewMatch, and render redraws the page if the verb returns true.
std::vector<TMenuEntry> TMainForm::MenuEntries() {
  using enum TMenuItem;
  // Each handler reaches the document when it runs, long after the table was read.
  const auto run = [this](auto verb) { return [this, verb] { verb(*document_); }; };
  // A match a search marks gets the cursor.
  const auto search = [this](auto verb) {
    return [this, verb] {
      document_->Commands.CursorToNewMatch(document_->Editor, [this, verb] { verb(*document_); });
    };
  };
  const auto render = [this](auto verb) {
    return [this, verb] {
      // A verb that returns false leaves the page on screen as it is, with no redraw.
      if (verb(*document_)) view_->RenderPage();
    };
  };
  // Each row gives item, parent, shortcuts, flags and handler, and rows appear in the menus in
  // this order. Keep a menu's row above those of its items, and a shortcut in one row only, since
  // Qt triggers neither of two enabled actions that share a key. The separator flag of
  // miClearRecent also matters to the Open Recent refill, which removes entries down to that line.
  return {
      {miFile, miFile, "", mfMenu, {}},
      {miNewWindow, miFile, "Ctrl+N", 0,
       [this] {
         // The window hooks in options_ may be empty, and calling an empty std::function throws,
         // hence the test before each call.
         if (options_.Windows.NewWindow) options_.Windows.NewWindow();
       }},
      {miOpen, miFile, "Ctrl+O", 0,
       [this] {
         std::string name;
         bool chosen = false;
         // The answer leaves the lambda through chosen and name, which are read after InDialog
         // returns; a cancelled dialog opens nothing.
         signals_->InDialog(false, [&] {
           chosen = dialogs_.AskOpenFileName(session_->Captions.Caption(miOpen),
                                             session_->Messages[msgOpenFilter], name);
         });
         if (chosen) document_->Commands.Open({name});
       }},
      {miOpenRecent, miFile, "", mfMenu, {}},
      {miClearRecent, miOpenRecent, "", mfSeparatorBefore,
       run([](TDocument& d) { d.Commands.ClearRecentFiles(); })},
      {miCompareWith, miFile, "", 0,
       [this] {
         // The window's own file is the compare's first; a window with none asks for both.
         std::vector<std::string> names;
         if (State().FileIsOpen) names.push_back(State().FileName);
         const std::string& caption = session_->Captions.Caption(miCompareWith);
         // With a file open, names starts with one entry and the loop asks once, under the plain
         // caption. Without one it asks twice: names is empty on the first pass, which picks
         // ftCompareAskFirst, and holds one name on the second, which picks ftCompareAskSecond.
         while (names.size() < 2) {
           const std::string title = State().FileIsOpen
                                         ? caption
                                         : FixedText(names.empty() ? TFixedText::ftCompareAskFirst
                                                                   : TFixedText::ftCompareAskSecond,
                                                     {caption});
           std::string name;
           bool chosen = false;
           signals_->InDialog(false, [&] {
             chosen = dialogs_.AskOpenFileName(title, session_->Messages[msgOpenFilter], name);
           });
           // Cancelling either question drops the whole compare, including a name already chosen.
           if (!chosen) return;
           names.push_back(name);
         }
         // The loop ends only with two names, so both indexes are valid here.
         if (options_.Windows.CompareWith) options_.Windows.CompareWith(names[0], names[1]);
       }},
      {miSaveBuffer, miFile, "Ctrl+S", mfStartsDisabled,
       run([](TDocument& d) { d.Viewer.WritePage(); })},
      {miExportEdits, miFile, "", mfSeparatorBefore, [this] { sums_->ExportEdits(); }},
      {miApplyPatch, miFile, "", 0, [this] { sums_->ApplyPatch(); }},
      {miQuit, miFile, "Ctrl+Q", mfSeparatorBefore,
       [this] {
         document_->Runner.RunOrDefer([this] {
           // With a QuitAll hook the whole run is asked to quit; without it only this form shuts
           // down.
           if (options_.Windows.QuitAll) {
             options_.Windows.QuitAll();
           } else {
             ShutDown();
           }
         });
       }},
      {miEdit, miEdit, "", mfMenu, {}},
      {miUndo, miEdit, "Ctrl+Z", mfStartsDisabled,
       render([](TDocument& d) { return d.Commands.Undo(d.Editor); })},
      // Ctrl+Y redoes too, as it does in most editors.
      {miRedo, miEdit, "Ctrl+Shift+Z; Ctrl+Y", mfStartsDisabled,
       render([](TDocument& d) { return d.Commands.Redo(d.Editor); })},
      {miCopyAsCArray, miEdit, "Ctrl+Shift+C", mfSeparatorBefore,
       [this] {
         // Only the C array form is requested from the copy.
         const TCopyForm forms[] = {TCopyForm::CArray};
         TClipboardCopy copy;
         // When nothing could be copied, the clipboard keeps what it held. Otherwise setMimeData
         // takes ownership of the data that TakeData hands over.
         if (document_->Commands.CopySelection(document_->Editor, forms, copy)) {
           QGuiApplication::clipboard()->setMimeData(copy.TakeData());
         }
       }},
      {miSelectAll, miEdit, "Ctrl+Shift+A", 0, run([](TDocument& d) { d.Editor.SelectAll(); })},
      {miPendingEdits, miEdit, "", 0, [this] { sums_->ShowPendingEdits(); }},
      {miChecksum, miEdit, "", 0, [this] { sums_->ShowChecksums(); }},
      {miJump, miEdit, "Ctrl+J", mfSeparatorBefore,
       render([](TDocument& d) { return d.Commands.Jump(); })},
      {miGoToOffset, miEdit, "Ctrl+G", 0,
       render([](TDocument& d) { return d.Commands.GoToOffset(d.Editor); })},
      {miSearchHex, miEdit, "F1", mfSeparatorBefore, search([](TDocument& d) {
         // The hex, string and number searches share this verb and differ only in the form passed.
         // The selection is read when the item is triggered, not when the table is built.
         d.Commands.SearchWithNewPattern(TSearchForm::Hex, d.Editor.Selection());
       })},
      {miSearchString, miEdit, "F2", 0, search([](TDocument& d) {
         d.Commands.SearchWithNewPattern(TSearchForm::String, d.Editor.Selection());
       })},
      {miSearchNumber, miEdit, "", 0, search([](TDocument& d) {
         d.Commands.SearchWithNewPattern(TSearchForm::Number, d.Editor.Selection());
       })},
      {miSearchNext, miEdit, "F3", 0, search([](TDocument& d) { d.Commands.SearchNext(); })},
      {miSearchPrevious, miEdit, "Shift+F3", 0,
       search([](TDocument& d) { d.Commands.SearchPrevious(); })},
      {miFindAll, miEdit, "Ctrl+Shift+F", 0, [this] { findAll_->Run(); }},
      {miAbortSearch, miEdit, "F4", 0,
       [this] {
         // One key stops both kinds of long work: the document's own search and, where the hook is
         // set, a compare.
         document_->Commands.AbortSearch();
         if (options_.Compare.Abort) options_.Compare.Abort();
       }},
      {miReplace, miEdit, "Ctrl+R", 0,
       [this] {
         // Made on first use and kept in replace_, so opening it again reuses the same flow.
         if (!replace_) {
           replace_ = std::make_unique<TReplaceFlow>(dialogs_, *signals_, session_->Captions);
         }
         // The flow gets RunGuarded as a callable, so that handlers of its own can run through the
         // form's guard.
         replace_->Open(*document_, [this](const std::function<void()>& h) { RunGuarded(h); });
       }},
      {miEditHex, miEdit, "F5", mfSeparatorBefore,
       render([](TDocument& d) { return d.Commands.EditAt(TTextKind::Hex); })},
      {miEditString, miEdit, "F6", 0,
       render([](TDocument& d) { return d.Commands.EditAt(TTextKind::String); })},
      {miSetBookmark, miEdit, "Ctrl+B", mfSeparatorBefore,
       run([](TDocument& d) { (void)d.Commands.SetBookmark(d.Editor, d.Bookmarks); })},
      {miNextBookmark, miEdit, "F8", 0,
       render([](TDocument& d) { return d.Commands.GoToBookmark(d.Editor, d.Bookmarks, true); })},
      {miPreviousBookmark, miEdit, "Shift+F8", 0,
       render([](TDocument& d) { return d.Commands.GoToBookmark(d.Editor, d.Bookmarks, false); })},
      {miView, miView, "", mfMenu, {}},
      {miFont, miView, "Ctrl+F", 0,
       [this] {
         // The dialog works on a copy of the current font, so cancelling leaves the window's font
         // alone.
         QFont chosen = font_->Font();
         bool confirmed = false;
         signals_->InDialog(false, [&] { confirmed = dialogs_.AskFont(chosen); });
         if (confirmed) {
           // The font is set before the window is widened, because the width of a dump line
           // depends on it.
           font_->Choose(chosen);
           layout_->WidenForDump();
         }
         // Runs after a cancel too. With a new font the line height changes, and with it the
         // number of lines that fit.
         layout_->Resize();
       }},
      {miInspector, miView, "Ctrl+I", mfCheckable,
       [this] {
         // The check mark has already flipped when this runs, so the dock simply follows it.
         inspector_->setVisible(menu_->Action(miInspector)->isChecked());
         // A dock just opened takes width from the dump, so the window may have to grow; closing
         // it calls for nothing.
         if (!inspector_->isHidden()) layout_->WidenForDump();
       }},
      {miBookmarks, miView, "", mfCheckable, [this] { bookmarks_->ShowDock(); }},
      {miMap, miView, "", mfCheckable,
       [this] {
         // As with the inspector, the action's new check state decides whether the strip shows.
         map_->Strip()->setVisible(menu_->Action(miMap)->isChecked());
         // The strip counts as zero pixels wide while hidden, so both showing and hiding it change
         // the room left for the dump.
         layout_->Resize();
       }},
      {miStatistics, miView, "", mfCheckable, [this] { sums_->ShowStatistics(); }},
      {miNextDifference, miView, "F7", mfSeparatorBefore,
       [this] {
         // True steps forward to the next difference, false in the row below steps back; without a
         // compare hook the keys do nothing.
         if (options_.Compare.Step) options_.Compare.Step(true);
       }},
      {miPreviousDifference, miView, "Shift+F7", 0,
       [this] {
         if (options_.Compare.Step) options_.Compare.Step(false);
       }},
      {miWindow, miWindow, "", mfMenu, {}},
      {miHelp, miHelp, "", mfMenu, {}},
      {miHelpMe, miHelp, "Ctrl+H", 0,
       [this] {
         // The help text is looked up at the moment of the call, so it is the one the session
         // holds then.
         signals_->InDialog(false, [&] { dialogs_.ShowNotice(session_->Messages[msgHelp]); });
       }},
      {miAbout, miHelp, "Ctrl+A", mfSeparatorBefore,
       [this] {
         // The session's extra text is appended to the built-in one and both show in a single
         // notice.
         signals_->InDialog(
             false, [&] { dialogs_.ShowNotice(AboutText() + session_->Messages[msgAboutExtra]); });
       }},
  };
}

}  // namespace quib
