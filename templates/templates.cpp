/*
 * Holds the four diagram templates as constant tables of shapes and connectors and turns one into
 * a fresh document. buildTemplate creates each shape through createShape, gives it the template
 * style and records its new id, then resolves each connector's row numbers against those ids, so a
 * connector can only name shapes of its own table. Shapes and connectors go onto the first page in
 * one addObjects call, shapes first. The tables never change, so every build lays out the same
 * page.
 */
#include "templates/templates.hpp"

#include <vector>

#include "model/constructors.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"
#include "templates/template_style.hpp"

namespace tavrin {
namespace {

// Short aliases keep the fill column of the rows narrow.
constexpr std::string_view W = kTemplateFillWhite;
constexpr std::string_view B = kTemplateFillLightBlue;
constexpr std::string_view P = kTemplateFillPeach;
constexpr std::string_view C = kTemplateFillCream;

// clang-format off
constexpr TemplateShape kOrgShapes[] = {
    {"round-rect", "Director",     430,  40, 200, 64, W},
    {"round-rect", "Operations",   120, 180, 180, 64, B},
    {"round-rect", "Hiring",       440, 180, 180, 64, B},
    {"round-rect", "Client team",  760, 180, 180, 64, B},
    {"round-rect", "Coordinator",   40, 330, 160, 56, W},
    {"round-rect", "Coordinator",  220, 330, 160, 56, W},
    {"round-rect", "Recruiter",    400, 330, 160, 56, W},
    {"round-rect", "Recruiter",    580, 330, 160, 56, W},
    {"round-rect", "Account lead", 720, 330, 160, 56, W},
    {"round-rect", "Account lead", 900, 330, 160, 56, W},
};
// Numbers count the rows of kOrgShapes from 1: {1, 2} joins Director to Operations, {4, 10} joins
// Client team to the second Account lead.
constexpr TemplateConnector kOrgConnectors[] = {
    {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {3, 7}, {3, 8}, {4, 9}, {4, 10},
};

constexpr TemplateShape kFlowShapes[] = {
    {"stadium",    "Start",             40, 200, 140,  56, W},
    {"round-rect", "Receive request",  240, 200, 160,  56, B},
    {"diamond",    "Complete?",        460, 174, 160, 108, B},
    {"round-rect", "Revise",           460, 360, 160,  56, B},
    {"round-rect", "Approve",          700, 200, 160,  56, B},
    {"document",   "Send notice",      920, 194, 160,  68, B},
    {"stadium",    "Done",            1140, 200, 140,  56, W},
};
// {3, 5, "Yes"} labels the edge from the decision to Approve, and {4, 2} loops Revise back to
// Receive request.
constexpr TemplateConnector kFlowConnectors[] = {
    {1, 2}, {2, 3}, {3, 5, "Yes"}, {3, 4, "No"}, {4, 2}, {5, 6}, {6, 7},
};

// The stages stand 190 apart. The notes ask for 90 units of height and get a note's minimum of
// 120; the names on them are made up.
constexpr TemplateShape kPipelineShapes[] = {
    {"round-rect", "Sourced",     40, 60, 170, 56, W},
    {"round-rect", "Screened",   230, 60, 170, 56, W},
    {"round-rect", "Interview",  420, 60, 170, 56, W},
    {"round-rect", "Submitted",  610, 60, 170, 56, W},
    {"round-rect", "Offer",      800, 60, 170, 56, W},
    {"round-rect", "Placed",     990, 60, 170, 56, P},
    {"note", "Nora B.\nOps manager",       40, 180, 170, 90, C},
    {"note", "Owen T.\nSafety lead",      230, 180, 170, 90, C},
    {"note", "Lena M.\nSuperintendent",   420, 180, 170, 90, C},
    {"note", "Samir D.\nProject engineer", 610, 180, 170, 90, C},
};
// Chains the six stages in order; the four note cards get no connectors.
constexpr TemplateConnector kPipelineConnectors[] = {
    {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6},
};

// Row 1 is the central cloud, rows 2 to 5 its branches, and rows 6 to 13 the branches' leaves.
constexpr TemplateShape kMindShapes[] = {
    {"cloud",      "Idea",       520, 260, 200, 100, W},
    {"round-rect", "People",     160,  80, 160,  56, B},
    {"round-rect", "Process",    920,  80, 160,  56, B},
    {"round-rect", "Tools",      160, 480, 160,  56, B},
    {"round-rect", "Risks",      920, 480, 160,  56, B},
    {"rect",       "Roles",       40,  20, 130,  44, B},
    {"rect",       "Skills",      40, 140, 130,  44, B},
    {"rect",       "Steps",     1070,  20, 130,  44, B},
    {"rect",       "Timing",    1070, 140, 130,  44, B},
    {"rect",       "Software",    40, 430, 130,  44, B},
    {"rect",       "Files",       40, 550, 130,  44, B},
    {"rect",       "Blockers",  1070, 430, 130,  44, B},
    {"rect",       "Fallbacks", 1070, 550, 130,  44, B},
};
// Branch k joins rows 2k+2 and 2k+3: branch 2 joins rows 6 and 7, branch 5 joins rows 12 and 13.
constexpr TemplateConnector kMindConnectors[] = {
    {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}, {4, 10}, {4, 11}, {5, 12}, {5, 13},
};

// This order is the order diagramTemplates returns and findTemplate scans; each row's spans take
// their sizes from the arrays above.
constexpr DiagramTemplate kTemplates[] = {
    {"org", "Org chart", "A simple office structure you can rename.", kOrgShapes, "elbow", kOrgConnectors},
    {"flow", "Process flow", "A start-to-finish flowchart with a decision.", kFlowShapes, "elbow", kFlowConnectors},
    {"pipeline", "Recruiting pipeline", "Stages from sourced to placed, plus a few cards.", kPipelineShapes,
     "straight", kPipelineConnectors},
    {"mind", "Mind map", "A central idea with branches and notes.", kMindShapes, "curve", kMindConnectors},
};
// clang-format on

}  // namespace

std::span<const DiagramTemplate> diagramTemplates() { return kTemplates; }

// Exact, case-sensitive match on id; an id that is not in the table gives null.
const DiagramTemplate* findTemplate(std::string_view id) {
    for (const DiagramTemplate& t : kTemplates)
        if (t.id == id) return &t;
    return nullptr;
}

DocumentPtr buildTemplate(const DiagramTemplate& t) {
    Document doc = createDocument(t.name);
    std::vector<ObjectPtr> objects;
    // ids[n - 1] holds the fresh id of shape row n, in the order the rows are listed.
    std::vector<std::string> ids;
    for (const TemplateShape& row : t.shapes) {
        Shape shape = createShape(row.kind, row.x, row.y, row.w, row.h, row.text);
        // The template style replaces the one createShape gave, so a note row is cream whatever
        // its fill column says.
        shape.style = templateShapeStyle(row.kind, row.fill);
        ids.push_back(shape.id);
        objects.push_back(shareObject(std::move(shape)));
    }
    for (const TemplateConnector& row : t.connectors) {
        // ids.at throws std::out_of_range for a row number of 0 or past the last shape rather than
        // reading outside the vector.
        Connector connector = createConnector(ids.at(row.from - 1), ids.at(row.to - 1), t.connectorKind);
        // A row without a label leaves the connector's label empty.
        connector.label = std::string(row.label);
        objects.push_back(shareObject(std::move(connector)));
    }
    // One call with shapes ahead of connectors keeps that order in the layer.
    doc.pages.front() = addObjects(doc.pages.front(), objects);
    return share(std::move(doc));
}

// For example "Org chart" gives "Org chart.tavrin".
std::string templateFileName(const DiagramTemplate& t) { return std::string(t.name) + ".tavrin"; }

}  // namespace tavrin
