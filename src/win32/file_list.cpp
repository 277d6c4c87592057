/*
 * Shows the logic's rows in a virtual list view, which keeps no text of its own and asks notify()
 * for each cell as it draws. Two numberings meet here: an item is a place on the screen, a row is
 * an index into the logic's rows, and sort() rebuilds the maps between them, order_ and position_.
 * Changes in the logic reach the screen through refresh(), while selection, double clicks and
 * Enter go back to the logic through notify(). create() comes first, and the parent must pass on
 * its WM_NOTIFY messages.
 */
#include "win32/file_list.h"

#include <uxtheme.h>

#include <algorithm>

#include "platform/text.h"
#include "win32/resource.h"
#include "win32/wide.h"

namespace qm::win32 {

namespace {

using window::Command;
using window::Row;

// The numbers are places in the image list, so they must match the order in which setDpi adds the
// icons.
int iconOf(const Row& row) {
  switch (row.status) {
    case FileStatus::Listed: return 0;
    case FileStatus::Writing: return 1;
    case FileStatus::Ok: return 2;
    case FileStatus::Error: return 3;
  }
  return 0;
}

const wchar_t* titleOf(FileList::Column column) {
  switch (column) {
    case FileList::Column::Name: return L"Name";
    case FileList::Column::Kind: return L"Kind";
    case FileList::Column::Project: return L"Project";
    case FileList::Column::Status: return L"Status";
  }
  return L"";
}

// Widths in pixels at 96 DPI; callers scale them, so 260 becomes 390 at 144 DPI.
int widthOf(FileList::Column column) {
  switch (column) {
    case FileList::Column::Name: return 260;
    case FileList::Column::Kind: return 110;
    case FileList::Column::Project: return 130;
    case FileList::Column::Status: return 220;
  }
  return 100;
}

}  // namespace

FileList::~FileList() {
  if (icons_) ImageList_Destroy(icons_);
}

void FileList::create(HWND parent, int id, UINT dpi) {
  // LVS_OWNERDATA makes the list virtual: it holds only an item count and selection state. It
  // starts with no size and must be moved into place afterwards.
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  // The look of the system's own file lists.
  SetWindowTheme(list_, L"Explorer", nullptr);
  // The DPI comes before the columns, because setColumns scales their widths by dpi_.
  setDpi(dpi);
  setColumns(false);
}

void FileList::setDpi(UINT dpi) {
  dpi_ = dpi;
  // 16 pixels at 96 DPI, 24 at 144.
  const int size = MulDiv(16, static_cast<int>(dpi), 96);
  HIMAGELIST icons = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 4, 0);
  for (int id : {QM_ICON_UNREAD, QM_ICON_WRITING, QM_ICON_OK, QM_ICON_ERROR}) {
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ImageList_AddIcon(icons, icon);
    // The image list has taken its own copy, and an icon loaded without LR_SHARED is the caller's
    // to destroy.
    DestroyIcon(icon);
  }
  // The list gets the new icons before the old ones are destroyed, so it does not draw from a dead
  // image list.
  if (list_) ListView_SetImageList(list_, icons, LVSIL_SMALL);
  if (icons_) ImageList_Destroy(icons_);
  icons_ = icons;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    ListView_SetColumnWidth(list_, static_cast<int>(i), MulDiv(widthOf(columns_[i]), static_cast<int>(dpi), 96));
}

// Keeps columns_ in step with the control: a column's place in the vector is its subitem number,
// which cellText's callers and the sorting rely on.
void FileList::setColumns(bool manyProjects) {
  std::vector<Column> wanted = {Column::Name, Column::Kind};
  if (manyProjects) wanted.push_back(Column::Project);
  wanted.push_back(Column::Status);
  // Leaving an unchanged set alone keeps the sorting and any widths the user has dragged.
  if (wanted == columns_) return;
  // Deletes the first column until none is left and the call fails.
  while (ListView_DeleteColumn(list_, 0)) {
  }
  columns_ = wanted;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(titleOf(columns_[i]));
    column.cx = MulDiv(widthOf(columns_[i]), static_cast<int>(dpi_), 96);
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  // A column number may now mean another column: 2 is Status without the Project column, but
  // Project with it. The sorting is therefore dropped.
  sortColumn_ = -1;
  fillWidth();
}

void FileList::fillWidth() {
  if (columns_.empty()) return;
  // For the last column this is the width the others leave, its header's at least.
  ListView_SetColumnWidth(list_, static_cast<int>(columns_.size()) - 1, LVSCW_AUTOSIZE_USEHEADER);
  InvalidateRect(ListView_GetHeader(list_), nullptr, TRUE);
}

// Takes a row of the logic, not an item of the list; a row out of range gives an empty text.
std::u16string FileList::cellText(int row, Column column) const {
  const std::vector<Row>& rows = logic_.rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return {};
  const Row& r = rows[static_cast<std::size_t>(row)];
  switch (column) {
    case Column::Name: return r.shownPath.empty() ? r.path : r.shownPath;
    case Column::Kind: return r.kind;
    case Column::Project: return r.project;
    case Column::Status: return window::statusWord(r);
  }
  return {};
}

// Rebuilds both maps for the current rows. Without a sort column, item and row numbers are the
// same. Run it whenever the number of rows changes, or rowAt and itemOf answer from old maps.
void FileList::sort() {
  const int count = static_cast<int>(logic_.rows().size());
  order_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order_[static_cast<std::size_t>(i)] = i;
  if (sortColumn_ >= 0 && sortColumn_ < static_cast<int>(columns_.size())) {
    const Column column = columns_[static_cast<std::size_t>(sortColumn_)];
    // The shown text, case folded, and the logic's order among equal ones.
    std::vector<std::u16string> keys(static_cast<std::size_t>(count));
    // Folded once for each row here, rather than at every comparison.
    for (int i = 0; i < count; ++i) keys[static_cast<std::size_t>(i)] = toLower(cellText(i, column));
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      const auto& ka = keys[static_cast<std::size_t>(a)];
      const auto& kb = keys[static_cast<std::size_t>(b)];
      // Descending swaps the operands instead of negating the result, so equal keys still compare
      // as false both ways, as the sort requires, and keep their order.
      return ascending_ ? ka < kb : kb < ka;
    });
  }
  position_.assign(static_cast<std::size_t>(count), -1);
  // The inverse map: order_ {2, 0, 1} gives position_ {1, 2, 0}, so row 2 is shown at item 0.
  for (int i = 0; i < count; ++i) position_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i)])] = i;

  // The sort arrow on the sorted column's header.
  HWND header = ListView_GetHeader(list_);
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    // Read first, so that the header's other format bits, such as its alignment, survive the
    // change.
    Header_GetItem(header, i, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == sortColumn_) item.fmt |= ascending_ ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(header, i, &item);
  }
}

// With nothing selected the row is -1. Stopping when the row is already current keeps a selection
// set by code from being announced as a change.
void FileList::takeSelection() {
  const int row = rowAt(ListView_GetNextItem(list_, -1, LVNI_SELECTED));
  if (row == logic_.currentRow()) return;
  logic_.setCurrentRow(row);
  if (currentChanged_) currentChanged_();
}

int FileList::rowAt(int item) const {
  return item >= 0 && item < static_cast<int>(order_.size()) ? order_[static_cast<std::size_t>(item)] : -1;
}

int FileList::itemOf(int row) const {
  return row >= 0 && row < static_cast<int>(position_.size()) ? position_[static_cast<std::size_t>(row)] : -1;
}

void FileList::refresh() {
  const window::RowChanges changes = logic_.takeRowChanges();
  const int count = static_cast<int>(logic_.rows().size());
  // A differing count forces the full path even without a reset, since order_ must hold one entry
  // for each row.
  if (changes.reset || count != static_cast<int>(order_.size())) {
    // Before sort(), because new columns may cancel the sort column.
    setColumns(logic_.manyProjects());
    // Saved before the selection is cleared: clearing it can send a notification into
    // takeSelection, which would set the current row to -1.
    const int current = logic_.currentRow();
    sort();
    // Only after sort(), as the list may ask for any item below the new count and order_ has to
    // cover it. The flag keeps the scroll position.
    ListView_SetItemCountEx(list_, count, LVSICF_NOSCROLL);
    const int item = itemOf(current);
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (item >= 0) ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    InvalidateRect(list_, nullptr, FALSE);
  } else if (changes.firstChanged >= 0) {
    if (sortColumn_ < 0) {
      // Unsorted, rows and items share their numbers, so the changed range can be used as it is.
      ListView_RedrawItems(list_, changes.firstChanged, changes.lastChanged);
    } else {
      // Sorted rows keep their places during a run; they are drawn anew where they are.
      InvalidateRect(list_, nullptr, FALSE);
    }
  }
  const int atWork = itemOf(logic_.rowAtWork());
  if (atWork >= 0) ListView_EnsureVisible(list_, atWork, FALSE);
}

// Returns false for another control's notification or a code not handled here, so that the parent
// can go on with it.
bool FileList::notify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != list_) return false;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      // The header is the first member of a larger structure, and the list reads the answer from
      // that structure, hence the cast to write into it.
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      const int row = rowAt(info.item.iItem);
      if (row < 0) return true;
      if (info.item.mask & LVIF_TEXT) {
        const int sub = info.item.iSubItem;
        cell_ = sub >= 0 && sub < static_cast<int>(columns_.size())
                    ? cellText(row, columns_[static_cast<std::size_t>(sub)])
                    : std::u16string();
        // Copies into the list's own buffer, cutting the text to cchTextMax with its closing null
        // included.
        lstrcpynW(info.item.pszText, wide(cell_), info.item.cchTextMax);
      }
      if (info.item.mask & LVIF_IMAGE)
        info.item.iImage = iconOf(logic_.rows()[static_cast<std::size_t>(row)]);
      return true;
    }
    case LVN_COLUMNCLICK: {
      const auto& click = reinterpret_cast<const NMLISTVIEW&>(header);
      // A second click on the same header turns the direction round; another header starts
      // ascending.
      if (click.iSubItem == sortColumn_) {
        ascending_ = !ascending_;
      } else {
        sortColumn_ = click.iSubItem;
        ascending_ = true;
      }
      const int current = logic_.currentRow();
      sort();
      // Selection belongs to item numbers, which now show other rows, so it is cleared and set
      // again on the current row's new item.
      ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
      const int item = itemOf(current);
      if (item >= 0) {
        ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list_, item, FALSE);
      }
      InvalidateRect(list_, nullptr, FALSE);
      return true;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if (change.uChanged & LVIF_STATE) takeSelection();
      return true;
    }
    // A virtual list reports a state change over a range of items with this code instead of
    // LVN_ITEMCHANGED.
    case LVN_ODSTATECHANGED:
      takeSelection();
      return true;
    case NM_DBLCLK: {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      // A double click on the empty area below the rows has item -1.
      if (activate.iItem >= 0) logic_.activateRow(rowAt(activate.iItem));
      return true;
    }
    case NM_RETURN: {
      // NM_RETURN names no item, so the selected one is taken.
      const int item = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
      if (item >= 0) logic_.activateRow(rowAt(item));
      return true;
    }
    // The context menu follows as WM_CONTEXTMENU, from the mouse and the keyboard alike.
    default: break;
  }
  result = 0;
  return false;
}

// `at` is in screen coordinates, or (-1, -1), which WM_CONTEXTMENU sends when the menu is asked
// for from the keyboard.
void FileList::contextMenu(POINT at) {
  const int item = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
  if (item < 0) return;
  // Set before the menu is built, so that isOn() is asked with the selected row as the current
  // one.
  logic_.setCurrentRow(rowAt(item));
  if (at.x == -1 && at.y == -1) {
    // From the keyboard: below the selected row.
    RECT rect{};
    ListView_GetItemRect(list_, item, &rect, LVIR_LABEL);
    at = {rect.left, rect.bottom};
    // The item's rectangle is in the list's client coordinates, but the menu is placed in screen
    // coordinates.
    ClientToScreen(list_, &at);
  }
  HMENU menu = CreatePopupMenu();
  for (Command command : {Command::OpenPage, Command::OpenFolderOfRow, Command::CopyPath}) {
    const std::u16string text = window::commandText(command).menuText;
    AppendMenuW(menu, MF_STRING | (logic_.isOn(command) ? MF_ENABLED : MF_GRAYED), commandId(command), wide(text));
  }
  // The chosen command goes to the window as any menu command does.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, GetParent(list_), nullptr);
  // The choice travels as a WM_COMMAND holding just the command's number, so the menu is no longer
  // needed.
  DestroyMenu(menu);
}

}  // namespace qm::win32
