#!/usr/bin/env bash
# Runs pardorun on a virtual X display and writes what it shows into build/screenshots/.
#   tools/screenshots.sh BUILD_FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
out=build/screenshots
mkdir -p "$out"

# SCREENSHOT_DISPLAY (":N") names the display to use; else the first free number from 90 is taken.
display=${SCREENSHOT_DISPLAY:-}
for number in $([[ -z $display ]] && seq 90 190); do
    if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then display=:$number; break; fi
done
[[ -n $display ]] || { echo "no free display number" >&2; exit 1; }

home=$(mktemp -d)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.05; done

# The runtime is ready once it listens for host requests.
QUELVANE_HOME=$home XDG_DATA_HOME=$home/share DISPLAY=$display QT_QPA_PLATFORM=xcb \
    "$build/quelvane/pardorun" 2>/dev/null &
runtime=$!
for _ in $(seq 200); do [[ -e $home/run/pardorun-$runtime.socket ]] && break; sleep 0.05; done
sleep 0.5

DISPLAY=$display import -window root "$out/pardorun.png"
kill -TERM "$runtime"
wait "$runtime"
echo "$out/pardorun.png"

# The stockroom in pardorun: its library changed by the sed script, run until its start-up writes ready.txt, then
# drawn into the named picture.
stockroom=$(realpath -m "$out/stockroom")
installation=$(realpath "$build/quelvane")
examples/stockroom/run.sh "$installation" "$stockroom" >/dev/null
stockroom_shot() {
    local picture=$1 script=$2
    sed -e "$script" "$stockroom/stockroom.txt" >"$stockroom/shot-$picture.txt"
    "$installation/pardolib" build "$stockroom/shot-$picture.txt" -o "$stockroom/shot-$picture.lbs"
    rm -rf "$stockroom/home" "$stockroom/stockroom.df1" "$stockroom/ready.txt"
    local started=$SECONDS
    (cd "$stockroom" && QUELVANE_HOME=$stockroom/home XDG_DATA_HOME=$stockroom/share DISPLAY=$display \
        QT_QPA_PLATFORM=xcb exec "$installation/pardorun" "$stockroom/shot-$picture.lbs" 2>/dev/null) &
    runtime=$!
    for _ in $(seq 600); do [[ -e $stockroom/ready.txt ]] && break; sleep 0.05; done
    # The start-up screen closes itself six seconds after the start; the windows are drawn once it has gone.
    while ((SECONDS - started < startup_screen_seconds)); do sleep 0.2; done
    sleep 0.5
    DISPLAY=$display import -window root "$out/$picture.png"
    kill -TERM "$runtime"
    wait "$runtime"
    echo "$out/$picture.png"
}
ready='        Set print file name {.\/ready.txt}\n        Close print file'
startup_screen_seconds=7

# Its window once the start-up has run, which then neither says that every step was done nor ends the program.
stockroom_shot stockroom \
    "s/^        Quit program$//; /^            OK message {Stockroom: every step done/d; s/^        If len(failures)>0$/$ready\n&/"
# The method editor on its start-up class, opened once the start-up has run, so that the start-up's own lines show;
# and the layout view of its window, opened by a start-up that does nothing else.
stockroom_shot stockroom-methods "s/^        Quit program$//; /^            OK message {Stockroom: every step done/d; s/^        If len(failures)>0$/        Open method design {Startup}\n$ready\n&/"
# The debugger stopped at a break point in the start-up, once the stockroom's window is open: the method editor in
# debug mode at the stopped line.
stockroom_shot stockroom-debugger "s/^        Quit program$//; /^            OK message {Stockroom: every step done/d; s/^        If len(failures)>0$/$ready\n        Breakpoint {The start-up has run}\n&/"
stockroom_shot stockroom-layout "s/^    method 0 0 .*$/&\n        Open class design {Stock}\n$ready\n        Quit method/"

# The method editor, drawn on the offscreen desk of its tests: its lists with the parameter area, and its text view.
cmake --build "$build" --target devtools_editor_tests >/dev/null
QUELVANE_HOME=$home QUELVANE_EDITOR_SHOTS=$out "$build/tests/devtools_editor_tests" \
    --gtest_filter=MethodEditor.ShowsItsListsParameterAreaAndTextView >/dev/null
echo "$out/method-editor-list.png $out/method-editor-text.png"

# An alert with Yes and No, and the working message with its counter and cancel button, drawn on the offscreen desk
# of their tests.
QUELVANE_HOME=$home QUELVANE_WINDOW_SHOTS=$out "$build/tests/shell_dialogs_tests" \
    --gtest_filter='AlertShown.ShowsItsTextOnLinesWithItsButtonsNearTheBottom:WorkingMessageShown.APressOnItsCancelButtonIsAUserBreak' \
    >/dev/null
echo "$out/alert.png $out/working-message.png"

# The SELECT text of a query class in window 7194, drawn on the offscreen desk of its test.
cmake --build "$build" --target sql_window_tests >/dev/null
QUELVANE_HOME=$home QUELVANE_WINDOW_SHOTS=$out "$build/tests/sql_window_tests" \
    --gtest_filter=SelectTextWindows.TheLaidOutTextShowsInOneWindowInTheFixedPitchFont >/dev/null
echo "$out/select-text.png"

# The layout views: a window's with its grid, items, marks and a drag in progress, an area made a grid with headed
# columns, and a report's with its sections; and each view with its grid, rulers, marks, properties window and field
# list at once.
cmake --build "$build" --target design_layout_tests >/dev/null
QUELVANE_HOME=$home QUELVANE_DESIGN_SHOTS=$out "$build/tests/design_layout_tests" \
    --gtest_filter='WindowLayout.ShowsGridItemsMarksAndADragOutline:WindowLayout.InRealFrameModeTheWindowsBars*:WindowLayout.TheGridWindow*:WindowLayout.ClassProperties*:ReportLayout.ShowsSectionsGridAndMarks:Regions.AnAreaMade*:AutoFields.Columns*:ReportProperties.APlaceAndSize*:ReportFieldList.*:WindowProperties.ARadio*:ViewShots.*:IconChooser.*' \
    >/dev/null
echo "$out/window-layout.png $out/window-bars.png $out/window-grid.png $out/grid-window.png $out/window-class.png"
echo "$out/report-layout.png"
echo "$out/report-properties.png $out/field-list.png $out/window-properties.png $out/report-auto-fields.png"
echo "$out/window-view-all.png $out/report-view-all.png $out/icon-chooser.png"

# The debugger stopped at a break point: the editor in debug mode at the stopped line, then the trace list in front.
cmake --build "$build" --target devtools_debugger_tests >/dev/null
QUELVANE_HOME=$home QUELVANE_DEBUGGER_SHOTS=$out "$build/tests/devtools_debugger_tests" \
    --gtest_filter=Debugger.AStopShowsItsLineInAnEditorInDebugModeBesideTheTraceWindows >/dev/null
echo "$out/method-editor-debug.png $out/debugger-trace-list.png"

# The find dialog with the classes of a search in selected classes beside it, one of them chosen.
cmake --build "$build" --target devtools_findreplace_tests >/dev/null
QUELVANE_HOME=$home QUELVANE_FINDREPLACE_SHOTS=$out "$build/tests/devtools_findreplace_tests" \
    --gtest_filter=FindReplace.ASearchInSelectedClassesLooksOnlyAtTheClassesChosenBesideTheDialog >/dev/null
echo "$out/find-in-library.png"

# The file-class editor with its field and index lists and a field's mask, and a report's settings and sort editors,
# drawn on the offscreen desk of their tests.
cmake --build "$build" --target design_classes_tests >/dev/null
QUELVANE_HOME=$home QUELVANE_WINDOW_SHOTS=$out "$build/tests/design_classes_tests" \
    --gtest_filter='FileClassEditing.ShowsFourHundredSlotsAndTheIndexesOfTheClass:FileClassEditing.TheMaskDialog*:ReportEditors.EachAccepted*:ReportEditors.ExportingHides*' \
    >/dev/null
echo "$out/fileclass-editor.png $out/fileclass-mask.png $out/report-sort.png $out/report-settings-printed.png $out/report-settings-exported.png"

# The destination window of a document's print, drawn on the offscreen desk of its test.
cmake --build "$build" --target design_adhoc_tests >/dev/null
QUELVANE_HOME=$home QUELVANE_WINDOW_SHOTS=$out "$build/tests/design_adhoc_tests" \
    --gtest_filter='Destinations.TheListOffersTheOutputFormats*' >/dev/null
echo "$out/report-destination.png"
# A report document's layout part with its view, menu buttons and tool buttons, and its settings window.
QUELVANE_HOME=$home QUELVANE_DESIGN_SHOTS=$out "$build/tests/design_adhoc_tests" \
    --gtest_filter='Frames.TheLayoutsButtonsDrop*:Frames.TheDocumentSettingsShow*' >/dev/null
echo "$out/layout-part.png $out/document-settings.png"

# The first page of a report printed to the PDF printer, rendered from the file.
cmake --build "$build" --target output_reports_tests >/dev/null
QUELVANE_HOME=$home QUELVANE_WINDOW_SHOTS=$out "$build/tests/output_reports_tests" \
    --gtest_filter='PdfReports.APrinterReportPlacesItsTextsWhereTheUnitsSay' >/dev/null
echo "$out/report-page.png"
