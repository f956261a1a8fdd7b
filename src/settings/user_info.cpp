#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "platform/alert.h"
#include "platform/form.h"
#include "platform/window.h"
#include "settings/commands.h"
#include "state/context.h"

namespace qf {
namespace {

struct PersonalField {
  const char* label;  // right-aligned to end at column 27
  int row;
  std::string ConfigRecord::*value;
  int storedWidth, visibleWidth;
};

const PersonalField kFields[] = {
    {"     Name of Vessel: ", 2, &ConfigRecord::vesselName, 25, 26},
    {"            Captain: ", 4, &ConfigRecord::captain, 25, 26},
    {"Vessel Registration: ", 6, &ConfigRecord::vesselRegistration, 10, 11},
    {"   VHF Call Letters: ", 8, &ConfigRecord::vhfCallLetters, 10, 11},
    {"      Telephone MIN: ", 10, &ConfigRecord::telephoneMin, 12, 16},
};
constexpr int kLabelColumn = 7;
constexpr int kFieldColumn = 28;

enum Action : int { kSave = 1, kCancel = 2 };
constexpr Control kSaveButton = Button(1);
constexpr Control kCancelButton = Button(2);

// Where each key takes the focus; Left and Right stay inside a field.
// clang-format off
constexpr FocusRow kFocus[] = {
    // at            enter              tab                backTab            up            down               left               right
    {Field(1),       To(Field(2)),      To(Field(2)),      To(kCancelButton), kStay,        To(Field(2)),      kStay,             kStay},
    {Field(2),       To(Field(3)),      To(Field(3)),      To(Field(1)),      To(Field(1)), To(Field(3)),      kStay,             kStay},
    {Field(3),       To(Field(4)),      To(Field(4)),      To(Field(2)),      To(Field(2)), To(Field(4)),      kStay,             kStay},
    {Field(4),       To(Field(5)),      To(Field(5)),      To(Field(3)),      To(Field(3)), To(Field(5)),      kStay,             kStay},
    {Field(5),       To(kSaveButton),   To(kSaveButton),   To(Field(4)),      To(Field(4)), To(kSaveButton),   kStay,             kStay},
    {kSaveButton,    Act(kSave),        To(kCancelButton), To(Field(5)),      To(Field(5)), To(Field(1)),      To(kCancelButton), To(kCancelButton)},
    {kCancelButton,  Act(kCancel),      To(Field(1)),      To(kSaveButton),   To(Field(5)), To(Field(1)),      To(kSaveButton),   To(kSaveButton)},
};
// clang-format on

// The typed values of kFields on Save; nothing on Cancel or Escape.
std::optional<std::array<std::string, std::size(kFields)>> PersonalizationDialog(Context& ctx) {
  WindowSpec layout;
  layout.interior = {5, 12, 18, 68};
  layout.title = "Personalization";
  Window dialog(ctx.ui, 2, layout);
  for (int i = 0; const PersonalField& f : kFields) {
    ++i;
    dialog.Print(f.row, kLabelColumn, f.label);
    dialog.AddField(i, f.row, kFieldColumn, f.visibleWidth, f.storedWidth,
                    TrimText(ctx.config.*f.value));
  }
  dialog.Separator(13);
  dialog.AddButton(kSaveButton.id, 14, 16, "Save", true);
  dialog.AddButton(kCancelButton.id, 14, 36, "Cancel");
  dialog.SetFocus(Field(1));

  if (RunForm(dialog, {.rows = kFocus, .escapeAction = kCancel}) != kSave) return std::nullopt;
  std::array<std::string, std::size(kFields)> typed;
  for (size_t i = 0; i < typed.size(); ++i) typed[i] = dialog.FieldText(static_cast<int>(i) + 1);
  return typed;
}

}  // namespace

void EditPersonalization(Context& ctx) {
  if (ctx.config.expertMode == 1)
    Alert(ctx.ui,
          "USER PERSONALIZATION||Enter your personal information into the fields|shown. Use "
          "arrow keys to select field to change.|<CANCEL> will exit leaving the original data "
          "intact.|<OK> will save the data as it appears in the change boxes.|",
          AlertStyle::kCentred, {7, 9, 15, 69}, {"OK"});
  if (auto typed = PersonalizationDialog(ctx))
    for (size_t i = 0; i < typed->size(); ++i)
      ctx.config.*kFields[i].value = FitText((*typed)[i], kFields[i].storedWidth);
}

}  // namespace qf
