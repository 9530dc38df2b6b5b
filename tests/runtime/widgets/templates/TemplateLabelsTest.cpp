#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "runtime/widgets/templates/DialogTemplate.h"

// The labels that the runtime's templates give their check boxes, buttons and static texts: each tells what its
// control does, and the mnemonics of the controls that show together are not shared.
namespace pardo {
namespace {

/// The window properties of a layout view show the pane that every field has and the pane of the field's type
/// inside the properties window.
constexpr int32_t kPropertiesWindow = 401;
constexpr int32_t kEveryFieldPane = 417;
constexpr int32_t kFirstTypePane = 420, kLastTypePane = 433;
/// The report properties window shows one item pane at a time inside it.
constexpr int32_t kReportPropertiesWindow = 501;
constexpr int32_t kReportPanes[] = {517, 520, 521, 522, 523, 540, 541};

std::string withoutMnemonic(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

/// The letter after a single "&", in lower case; none for a text without one ("&&" is an ampersand).
std::optional<char> mnemonicOf(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return std::nullopt;
}

bool readsLikePlaceholder(std::string_view text) {
    static const std::regex kPlaceholder(R"(^\s*(without\s+)?(frame\s+)?(option|setting|kind)\s*\d+\s*$)",
                                         std::regex::icase);
    return std::regex_match(withoutMnemonic(text), kPlaceholder);
}

/// Fails for every mnemonic letter that two controls of the list share.
void expectUniqueMnemonics(const std::vector<const DialogTemplate*>& shownTogether) {
    std::map<char, std::string> owners;
    for (const DialogTemplate* form : shownTogether) {
        for (const TemplateControl& control : form->controls) {
            const std::optional<char> letter = mnemonicOf(control.text);
            if (!letter) continue;
            const std::string owner = std::to_string(form->number) + "/" + std::to_string(control.id) + " \"" +
                                      std::string(control.text) + "\"";
            const auto [it, fresh] = owners.emplace(*letter, owner);
            EXPECT_TRUE(fresh) << "'" << *letter << "' of " << owner << " is also " << it->second;
        }
    }
}

TEST(TemplateLabels, NoControlReadsLikeAPlaceholder) {
    for (const DialogTemplate& form : allDialogTemplates())
        for (const TemplateControl& control : form.controls)
            EXPECT_FALSE(readsLikePlaceholder(control.text))
                << "template " << form.number << " control " << control.id << ": \"" << control.text << "\"";
}

TEST(TemplateLabels, ThePlaceholderTestKnowsOne) {
    for (const char* text : {"Option 17", "Option 1&7", "Without option 1&8", "Setting &3", "Without setting &6",
                             "Frame option 10", "Frame kind &0"})
        EXPECT_TRUE(readsLikePlaceholder(text)) << text;
    for (const char* text : {"&Hidden", "Hori&zontal scroll bar", "$fieldoption&4", "Mode &1", "Column 30:"})
        EXPECT_FALSE(readsLikePlaceholder(text)) << text;
}

TEST(TemplateLabels, NoTwoControlsOfATemplateShareAMnemonic) {
    for (const DialogTemplate& form : allDialogTemplates()) {
        SCOPED_TRACE(form.number);
        expectUniqueMnemonics({&form});
    }
}

TEST(TemplateLabels, TheFieldPanesKeepTheMnemonicsOfTheirWindow) {
    for (int32_t pane = kFirstTypePane; pane <= kLastTypePane; ++pane) {
        SCOPED_TRACE(pane);
        const DialogTemplate* typePane = findDialogTemplate(pane);
        ASSERT_NE(typePane, nullptr);
        expectUniqueMnemonics({findDialogTemplate(kPropertiesWindow), findDialogTemplate(kEveryFieldPane), typePane});
    }
}

TEST(TemplateLabels, TheReportItemPanesKeepTheMnemonicsOfTheirWindow) {
    for (const int32_t pane : kReportPanes) {
        SCOPED_TRACE(pane);
        const DialogTemplate* itemPane = findDialogTemplate(pane);
        ASSERT_NE(itemPane, nullptr);
        expectUniqueMnemonics({findDialogTemplate(kReportPropertiesWindow), itemPane});
    }
}

TEST(TemplateLabels, MnemonicsAreReadAsTheWindowsShowThem) {
    EXPECT_EQ(mnemonicOf("Stretch &right"), 'r');
    EXPECT_EQ(mnemonicOf("Fish && &Chips"), 'c');
    EXPECT_EQ(mnemonicOf("Fish && Chips"), std::nullopt);
    EXPECT_EQ(withoutMnemonic("Option 1&7"), "Option 17");
}

}  // namespace
}  // namespace pardo
