// What the workbench document needs of the program around it: the calculator binding, the
// application's settings, the catalogue, the frames and views, the tools and the user's answers.
// Each area fills in its own hooks when it starts; a hook left empty does the least the document
// needs, as said beside it, so the document works on its own (and in tests).
#pragma once

#include "framework/com/KxCOMObject.h"

#include <functional>
#include <string>
#include <vector>

class QuorDoc;

struct QuorDocHooks {
    // The answers of the question whether to save changes.
    enum SaveAnswer { answerYes = 6, answerNo = 7, answerCancel = 2 };

    // Calculator binding: the whole top-level list after every change of it, and the pause around
    // state queries and file access. Empty: no calculator.
    std::function<void(const std::vector<KxCOMObject>&)> setComponents;
    std::function<void()> pauseCalculator;
    std::function<void()> resumeCalculator;

    // Application: the "Units" setting, the language letter (its character code), the mains index,
    // clearing the undo-enabled flag, and the application's current document. Empty: 0, '0', 0,
    // nothing, nothing.
    std::function<int()> units;
    std::function<int()> languageLetter;
    std::function<int()> acNetwork;
    std::function<void()> disableUndo;
    std::function<void(QuorDoc*)> setCurrentDocument;

    // Catalogue: sets the available flag of the first catalogue entry of progId unless its type
    // allows several instances, and repaints the equipment tree. Empty: nothing.
    std::function<void(const std::string& progId, int available)> markCatalogueEntry;

    // Frames and views. Empty: nothing, and no view counted.
    std::function<void(QuorDoc&)> updateAllViews;
    std::function<void()> redrawCloseUpWindows;
    // Close-up windows of the component (all of them for an empty proxy), the views showing it,
    // and every view's hold on it as its context component.
    std::function<void(QuorDoc&, const KxCOMObject&)> closeComponentViews;
    // Destroys the frame windows of all views of the document except the first.
    std::function<void(QuorDoc&)> destroyExtraViews;
    // The next child frame opens at the top-left corner and is no close-up window.
    std::function<void()> resetChildPlacement;
    // The main frame's mouse mode back to Select.
    std::function<void()> resetMode;
    // Views of the document of window kind 0 (workbench) or 1 (close-up).
    std::function<int(QuorDoc&)> countWorkbenchViews;
    // The document was closed and emptied: its frames go, and its owner may delete it.
    std::function<void(QuorDoc&)> documentClosed;

    // Tools managers: close every running tool; the data table vetoes closing; unsaved changes of
    // the Ems or the Com tools. Empty: nothing, no veto, no changes.
    std::function<void()> closeAllTools;
    std::function<bool()> isDataTableBusy;
    std::function<bool()> toolsModified;

    // User interface. Empty: a warning box, a Yes/No/Cancel question and a save-file dialog, when a
    // QApplication runs; otherwise nothing is shown, the answer is Cancel and no path is chosen.
    std::function<void(const std::string& text)> showWarning;
    std::function<SaveAnswer(const std::string& name)> askSaveChanges;
    // filter is "name|*ext||"; true with path set when the user chose one.
    std::function<bool(const std::string& filter, const std::string& proposed, const std::string& folder,
                       std::string& path)>
        chooseSavePath;
    // Writes the document to path. Empty: nothing is written and the save fails.
    std::function<bool(QuorDoc&, const std::string& path)> writeDocument;
};
