#pragma once
// The tree view's model: one row per member or element of a JSON document, read from the
// document's index (core/tree/json_tree). A container's rows are listed the first time the
// view asks for one of them, that is when it is expanded, so a large document costs nothing
// before it is opened and a node of a million elements costs one pass over them.

#include <QAbstractItemModel>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/tree/json_tree.h"

// A JSON text and its index, built together (off the user-interface thread for large texts)
// and shared with the model; the index points into the text, so neither is ever moved. The text
// may be shared with others that hold it (the entry, the shown text).
class JsonTreeDocument {
public:
    // Throws JsonSyntaxError when `text` is not JSON.
    explicit JsonTreeDocument(std::string text) : JsonTreeDocument(std::make_shared<const std::string>(std::move(text)))
    {}
    explicit JsonTreeDocument(std::shared_ptr<const std::string> text) : m_text(std::move(text)), m_tree(*m_text) {}
    JsonTreeDocument(const JsonTreeDocument &) = delete;
    JsonTreeDocument &operator=(const JsonTreeDocument &) = delete;

    [[nodiscard]] const quorvel::tree::JsonTree &tree() const
    {
        return m_tree;
    }
    [[nodiscard]] std::string_view text() const
    {
        return *m_text;
    }
    [[nodiscard]] const std::shared_ptr<const std::string> &sharedText() const
    {
        return m_text;
    }

private:
    std::shared_ptr<const std::string> m_text;
    quorvel::tree::JsonTree m_tree;
};

using JsonTreeDocumentPtr = std::shared_ptr<const JsonTreeDocument>;

class JsonTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // the member name, or "[index]" for an element
        PreviewRole,                // a scalar's JSON text (shortened), or a container's summary
        KindRole,                   // quorvel::tree::JsonTree::Kind as an int
        ValueJsonRole,              // the value as pretty JSON
        PathRole,                   // the JSONPath normalized path
        PointerRole,                // the JSON Pointer
    };

    explicit JsonTreeModel(QObject *parent = nullptr);

    // Shows `document` (null: nothing). The root value is the one top-level row.
    void setDocument(JsonTreeDocumentPtr document);
    [[nodiscard]] const JsonTreeDocumentPtr &document() const
    {
        return m_document;
    }
    // The row of `node`, listing the rows of its ancestors on the way (for selecting a match).
    [[nodiscard]] QModelIndex indexOfNode(quorvel::tree::JsonTree::NodeId node) const;
    [[nodiscard]] static quorvel::tree::JsonTree::NodeId nodeOf(const QModelIndex &index)
    {
        return static_cast<quorvel::tree::JsonTree::NodeId>(index.internalId());
    }

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &child) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] bool hasChildren(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    using NodeId = quorvel::tree::JsonTree::NodeId;
    const std::vector<NodeId> &childrenOf(NodeId node) const;
    int rowOf(NodeId node) const;

    JsonTreeDocumentPtr m_document;
    // The rows of the containers the view has opened, by container.
    mutable std::unordered_map<NodeId, std::vector<NodeId>> m_children;
};

// A value's JSON text for one row: whole when short, else cut (never inside a character) and
// ended with an ellipsis.
[[nodiscard]] QString jsonPreview(std::string_view text);

// 3400 as "3,400".
[[nodiscard]] QString groupedNumber(std::size_t count);

// "{12}" for an object of 12 members, "[3,400]" for an array of 3,400 elements.
[[nodiscard]] QString containerSummary(quorvel::tree::JsonTree::Kind kind, quint32 count);
