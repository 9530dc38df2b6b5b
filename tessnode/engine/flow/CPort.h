#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tessnode/engine/flow/CDataObject.h"
#include "tessnode/engine/model/CInterface.h"

namespace QRNClasses {

class CComponent;
class CConnection;
class RecycleBin;
struct CTransportObject;
struct Inbox;

enum class PortDirection : int32_t { Undefined = 0, Input = 1, Output = 2 };

/// One input or output of a component, with the columns that the project declares for it.
///
/// An output port hands out empty blocks and sends each filled one into all of its connections. An input port takes
/// the blocks of its connections in turn and shows them with its own columns. Blocks are for the component's thread;
/// any thread may ask about the flow, end it or release it.
class TESS_API CPort final : public CInterface {
public:
    /// What a reader of an input port would meet.
    enum class Supply { Waiting, Ready, Ended, Released };

    CPort();
    ~CPort() override;

    bool setComponent(CComponent* component);
    CComponent* getComponent() const { return m_component; }
    void setDirection(PortDirection direction) { m_direction = direction; }
    bool isInput() const { return m_direction == PortDirection::Input; }
    bool isOutput() const { return m_direction == PortDirection::Output; }
    /// The name by which rules and scripts qualify the columns.
    KesString getRef() const { return getOption("REF"); }

    // Columns, numbered from 1

    /// Declares the next column.
    bool mapColumn(const KesString& name) override;
    /// Shows column `from` of incoming blocks as column `to`. Once one is mapped, the unmapped columns are null.
    bool mapColumn(size_t from, size_t to) override;
    size_t getColumnCount() const { return m_columns.size(); }
    const KesString& getColumnName(size_t number) const;
    const std::vector<KesString>& getColumnNames() const { return m_columns; }
    /// The last column of exactly that name.
    std::optional<size_t> getColumnNumber(const KesString& name) const;
    /// The same for a name that may begin with this port's reference name and a point.
    std::optional<size_t> getQualifiedColumnNumber(KesString name) const;

    // Connections

    /// Every pair of ports is compatible.
    bool isPortCompatible(const CPort* other) const;
    bool addConnection(CConnection* connection);
    bool hasConnections() const { return !m_connections.empty(); }
    const std::vector<CConnection*>& connections() const { return m_connections; }

    // Blocks

    /// An output port answers an empty block. An input port waits for the next one; null when none will come.
    Block pop();
    /// As pop(), but an input port neither waits nor takes the block off its queue.
    Block peek();
    /// An empty block of an output port that may still have the columns, and their room, of an earlier one.
    Block popForRefill();
    /// Sends the rows, as the block shows them, into every connection; they are copied only where a consumer's block
    /// shows other columns than its table has. The block may still be read. False when the flow was broken off.
    [[nodiscard]] bool push(CDataObject& block);
    /// Gives back a block that this port handed out, as dropping it does; throws for any other. True on an input port.
    bool recycle(Block block);
    /// While set, the producers of this input port never wait for room.
    void setUnbounded(bool unbounded);

    // The state of the flow. The three tests hold for a port without connections.

    /// An output port sends no more; an input port drops what is queued and all that follows.
    void setEndOfData();
    /// Breaks the flow off, which cancels the running components at the other ends.
    void releaseConnections();
    bool isEndOfData() const;
    bool allEmpty() const;
    bool allReleased() const;
    Supply supply() const;

    /// Waits until one of a component's input ports has a block or is released, or all have ended. Answers the first
    /// such port; null when all have ended.
    static CPort* waitForAny(std::span<CPort* const> inputs);

    const std::shared_ptr<Inbox>& inbox() const { return m_inbox; }

private:
    Block popInput();
    Block present(CTransportObject block) const;
    Supply supplyLocked() const;
    CConnection* nextWithBlock();

    CComponent* m_component = nullptr;
    PortDirection m_direction = PortDirection::Undefined;
    std::vector<KesString> m_columns;
    ColumnMap m_columnMap;
    std::vector<CConnection*> m_connections;  ///< the project's
    size_t m_nextConnection = 0;
    std::shared_ptr<Inbox> m_inbox;
    std::shared_ptr<RecycleBin> m_recycleBin;
};

}  // namespace QRNClasses
