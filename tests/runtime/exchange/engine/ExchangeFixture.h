#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../output/destinations/RecordingHost.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/app/Alerts.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace test {

/// The bytes of the file; empty when there is none.
std::string wholeFile(const std::filesystem::path& path);

/// The orders of the exchange tests, as a library text gives their class.
inline constexpr std::string_view kOrdersLibrary =
    "class 1 Orders\n"
    "    field number (Long integer) indexed unique\n"
    "    field name (Character 300) indexed 20\n"
    "    field amount (Number 2 dp)\n"
    "    field placed (Short date 2000..2099)\n"
    "    field paid (Boolean)\n"
    "    field note (Character 40)\n";

/// The formats by their numbers.
enum FormatNumber : int { kDif = 1, kSylk, kDbase, kWorksheet, kDelimited, kTabs, kLines, kTransfer };

enum OrderField : int16_t { kOrderNumber = 1, kOrderName, kOrderAmount, kOrderPlaced, kOrderPaid, kOrderNote };

/// Answers alerts as a script says, Yes by default, and keeps their texts.
class ScriptedAlerts : public pardo::AlertPresenter {
public:
    std::optional<bool> present(const pardo::AlertRequest& alert) override {
        texts.push_back(alert.text);
        buttons.push_back(alert.style.buttons);
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<std::string> texts;
    std::vector<pardo::AlertButtons> buttons;
    std::vector<bool> answers;
};

/// A clock that moves a tick at each look, and a user who asks to stop at the `breakAt`th check.
class SteppingHost : public pardo::Host {
public:
    uint64_t milliseconds() const override { return m_now += kMillisecondsPerTick; }
    bool checkUserBreak(bool /*breakable*/) override { return ++checks == breakAt; }
    int checks = 0;
    int breakAt = 0;

private:
    static constexpr uint64_t kMillisecondsPerTick = 17;
    mutable uint64_t m_now = 0;
};

/// The application's current data file, to which the library's file classes are bound.
class CurrentDataFile : public pardo::ApplicationLayer {
public:
    pardo::DataFileHandle* currentDataFile() override { return handle; }
    pardo::DataFileHandle* handle = nullptr;
};

/// A library of orders built by the library builder, a data file that holds them, and the destinations that
/// exports write to and imports read from.
class ExchangeFixture : public DataFileTest {
protected:
    /// The library is built from `libraryText`, which has the orders' class.
    explicit ExchangeFixture(std::string_view libraryText = kOrdersLibrary);
    ~ExchangeFixture() override;

    pardo::ItemRef order(int16_t field = 0) const { return {scope(), group, field}; }
    pardo::ItemRef fileClass() const { return order(0); }
    pardo::ItemScope scope() const { return {const_cast<pardo::LibraryFile*>(&library), 0, 0}; }

    struct Order {
        int32_t number = 0;
        std::string name;
        double amount = 0;
        std::string placed;  ///< day/month/year; empty for none
        bool paid = false;
    };
    void addOrders(const std::vector<Order>& orders);
    void addNumberedOrders(int count);
    /// Deletes every order.
    void removeOrders();
    /// The orders in the order of their numbers, each "number|name|amount|placed|paid".
    std::vector<std::string> storedOrders();
    /// Imports the file through the format, from the import file; its text stays as it is.
    pardo::ExchangeResult importFile(int number, const pardo::ExchangeSpec& spec, const std::filesystem::path& file,
                                     bool secondMode = false);
    int32_t storedCount();

    /// Columns of the order fields, in the order given.
    pardo::ExchangeSpec specOf(std::initializer_list<int16_t> fields);

    /// Exports through the format to the output file: the result, and the file's text in `text`.
    pardo::ExchangeResult exportTo(int number, const pardo::ExchangeSpec& spec, std::string& text);
    /// Imports the text through the format from the import file.
    pardo::ExchangeResult importFrom(int number, const pardo::ExchangeSpec& spec, std::string_view text,
                                     bool secondMode = false);

    pardo::ExchangeSettings settings;
    ScriptedAlerts alerts;
    RecordingHost destinationHost;
    pardo::OutputDestinations destinations{destinationHost};
    std::filesystem::path exchangeFile = folder / "orders.txt";

private:
    struct Started {
        Started() { pardo::startRecordContexts(); }
    } m_started;
    pardo::Service<pardo::AlertPresenter>::Scope m_alerts{alerts};
    pardo::MethodEngineServices m_services{pardo::dataClient()};
    CurrentDataFile m_application;
    pardo::Service<pardo::ApplicationLayer>::Scope m_current{m_application};

protected:
    pardo::LibraryFile library{pardo::dataClient()};
    int32_t group = 0;
};

}  // namespace test
