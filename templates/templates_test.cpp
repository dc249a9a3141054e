// The four templates against what each must hold, and the independence of two builds.

#include "templates/templates.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "model/json_writer.hpp"
#include "model/queries.hpp"
#include "templates/templates_test_support.hpp"

namespace tavrin {
namespace {

// A shape as "kind|text|x,y,w,h|fill", a connector as "from>to kind label" with the shapes
// counted from 1 in document order: compact enough to read a template at a glance.
std::string shapeLine(const Shape& s) {
    // Streams the numbers with ostream's default formatting, so whole values print bare: 430
    // prints as "430", which is how the expected lines write them.
    std::ostringstream out;
    out << s.kind << "|" << s.text << "|" << s.x << "," << s.y << "," << s.w << "," << s.h << "|" << s.style.fill;
    return out.str();
}

// One template's expectations: shape lines in document order, and connector lines written as
// "from>to kind label", which end in a space when the label is empty.
struct Expected {
    std::string_view id, name;
    std::vector<std::string> shapes;
    std::vector<std::string> connectors;
};

const Expected kExpected[] = {
    {"org",
     "Org chart",
     {"round-rect|Director|430,40,200,64|#ffffff", "round-rect|Operations|120,180,180,64|#eef3fb",
      "round-rect|Hiring|440,180,180,64|#eef3fb", "round-rect|Client team|760,180,180,64|#eef3fb",
      "round-rect|Coordinator|40,330,160,56|#ffffff", "round-rect|Coordinator|220,330,160,56|#ffffff",
      "round-rect|Recruiter|400,330,160,56|#ffffff", "round-rect|Recruiter|580,330,160,56|#ffffff",
      "round-rect|Account lead|720,330,160,56|#ffffff", "round-rect|Account lead|900,330,160,56|#ffffff"},
     {"1>2 elbow ", "1>3 elbow ", "1>4 elbow ", "2>5 elbow ", "2>6 elbow ", "3>7 elbow ", "3>8 elbow ", "4>9 elbow ",
      "4>10 elbow "}},
    {"flow",
     "Process flow",
     {"stadium|Start|40,200,140,56|#ffffff", "round-rect|Receive request|240,200,160,56|#eef3fb",
      "diamond|Complete?|460,174,160,108|#eef3fb", "round-rect|Revise|460,360,160,56|#eef3fb",
      "round-rect|Approve|700,200,160,56|#eef3fb", "document|Send notice|920,194,160,68|#eef3fb",
      "stadium|Done|1140,200,140,56|#ffffff"},
     {"1>2 elbow ", "2>3 elbow ", "3>5 elbow Yes", "3>4 elbow No", "4>2 elbow ", "5>6 elbow ", "6>7 elbow "}},
    // The notes were asked for at 90 high: a note is at least 120.
    {"pipeline",
     "Recruiting pipeline",
     {"round-rect|Sourced|40,60,170,56|#ffffff", "round-rect|Screened|230,60,170,56|#ffffff",
      "round-rect|Interview|420,60,170,56|#ffffff", "round-rect|Submitted|610,60,170,56|#ffffff",
      "round-rect|Offer|800,60,170,56|#ffffff", "round-rect|Placed|990,60,170,56|#ffe3c2",
      "note|Nora B.\nOps manager|40,180,170,120|#fff4d6", "note|Owen T.\nSafety lead|230,180,170,120|#fff4d6",
      "note|Lena M.\nSuperintendent|420,180,170,120|#fff4d6",
      "note|Samir D.\nProject engineer|610,180,170,120|#fff4d6"},
     {"1>2 straight ", "2>3 straight ", "3>4 straight ", "4>5 straight ", "5>6 straight "}},
    {"mind",
     "Mind map",
     {"cloud|Idea|520,260,200,100|#ffffff", "round-rect|People|160,80,160,56|#eef3fb",
      "round-rect|Process|920,80,160,56|#eef3fb", "round-rect|Tools|160,480,160,56|#eef3fb",
      "round-rect|Risks|920,480,160,56|#eef3fb", "rect|Roles|40,20,130,44|#eef3fb", "rect|Skills|40,140,130,44|#eef3fb",
      "rect|Steps|1070,20,130,44|#eef3fb", "rect|Timing|1070,140,130,44|#eef3fb", "rect|Software|40,430,130,44|#eef3fb",
      "rect|Files|40,550,130,44|#eef3fb", "rect|Blockers|1070,430,130,44|#eef3fb",
      "rect|Fallbacks|1070,550,130,44|#eef3fb"},
     {"1>2 curve ", "1>3 curve ", "1>4 curve ", "1>5 curve ", "2>6 curve ", "2>7 curve ", "3>8 curve ", "3>9 curve ",
      "4>10 curve ", "4>11 curve ", "5>12 curve ", "5>13 curve "}},
};

TEST(Templates, EachTemplateHoldsItsTable) {
    // Checking the count first keeps the indexed loop from reading past the end of either table.
    ASSERT_EQ(diagramTemplates().size(), std::size(kExpected));
    for (std::size_t t = 0; t < std::size(kExpected); ++t) {
        const Expected& want = kExpected[t];
        const DiagramTemplate& tpl = diagramTemplates()[t];
        SCOPED_TRACE(std::string(want.id));
        EXPECT_EQ(tpl.id, want.id);
        EXPECT_EQ(tpl.name, want.name);
        EXPECT_EQ(templateFileName(tpl), std::string(want.name) + ".tavrin");

        // buildTemplate sets none of the page fields checked here, so they check what every new
        // document's page holds, alike for all four templates.
        const DocumentPtr doc = buildTemplate(tpl);
        ASSERT_EQ(doc->pages.size(), 1u);
        const Page& page = *doc->pages[0];
        EXPECT_EQ(doc->currentPageId, page.id);
        EXPECT_EQ(page.name, want.name);
        EXPECT_EQ(page.width, 1600);
        EXPECT_EQ(page.height, 1100);
        EXPECT_EQ(page.grid.size, 16);
        EXPECT_TRUE(page.grid.visible && page.grid.snap && page.guides);
        ASSERT_EQ(page.layers.size(), 1u);
        EXPECT_EQ(page.layers[0]->name, "Layer 1");

        // Shapes first, then connectors, in the table's order.
        std::vector<const Shape*> shapes;
        std::vector<const Connector*> connectors;
        // Anything that is not a shape is taken as a connector, and a shape seen after any
        // connector fails the order check.
        for (const ObjectPtr& o : page.layers[0]->objects) {
            if (const Shape* s = asShape(*o)) {
                EXPECT_TRUE(connectors.empty()) << "a shape after a connector: " << s->text;
                shapes.push_back(s);
            } else {
                connectors.push_back(asConnector(*o));
            }
        }
        ASSERT_EQ(shapes.size(), want.shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Shape& s = *shapes[i];
            EXPECT_EQ(shapeLine(s), want.shapes[i]);
            const bool note = s.kind == "note";
            // Weight and alignment come from templateShapeStyle's note rule; the stroke, fonts and
            // colour checked after them are the default style's, untouched by the template.
            EXPECT_EQ(s.style.fontWeight, note ? 500 : 600) << s.text;
            EXPECT_EQ(s.style.align, note ? "left" : "center") << s.text;
            EXPECT_EQ(s.style.stroke, "#16397a");
            EXPECT_EQ(s.style.strokeWidth, 1.75);
            EXPECT_EQ(s.style.fontFamily, "system-ui, 'Segoe UI', sans-serif");
            EXPECT_EQ(s.style.fontSize, 13);
            EXPECT_EQ(s.style.fontStyle, "normal");
            EXPECT_EQ(s.style.color, "#12233f");
            EXPECT_EQ(s.rotation, 0);
            EXPECT_FALSE(s.groupId);
        }
        ASSERT_EQ(connectors.size(), want.connectors.size());
        // Maps a shape id back to its position counted from 1, so the connectors read in the
        // table's own numbering; an id not among the shapes gives "?", and that line cannot match.
        const auto number = [&](const std::string& id) {
            for (std::size_t i = 0; i < shapes.size(); ++i)
                if (shapes[i]->id == id) return std::to_string(i + 1);
            return std::string("?");
        };
        for (std::size_t i = 0; i < connectors.size(); ++i) {
            const Connector& c = *connectors[i];
            // For example the flow's third connector reads "3>5 elbow Yes", and its first reads
            // "1>2 elbow " with the trailing space.
            EXPECT_EQ(number(c.from.shapeId) + ">" + number(c.to.shapeId) + " " + c.kind + " " + c.label,
                      want.connectors[i]);
            // buildTemplate sets only the ends, kind and label, so ports, arrowheads and font size
            // are what createConnector gives every connector.
            EXPECT_EQ(c.from.port, "auto");
            EXPECT_EQ(c.to.port, "auto");
            EXPECT_EQ(c.startArrow, "none");
            EXPECT_EQ(c.endArrow, "arrow");
            EXPECT_EQ(c.style.fontSize, 12);
        }
    }
    // findTemplate returns a pointer into the same table, so it equals the address of the second
    // entry.
    EXPECT_EQ(findTemplate("flow"), &diagramTemplates()[1]);
    // Lookup is case-sensitive, as in findStencil.
    EXPECT_EQ(findTemplate("Flow"), nullptr);
    EXPECT_EQ(findTemplate(""), nullptr);
}

// Two builds of one template must serialise alike once their ids are set aside, and must share no
// id.
TEST(Templates, TwoBuildsAreEqualApartFromTheirIds) {
    for (const DiagramTemplate& tpl : diagramTemplates()) {
        SCOPED_TRACE(std::string(tpl.id));
        // Each pair holds the build's ids and a form of its JSON compared apart from them.
        const auto [firstIds, first] = testing::idsAndShape(documentJson(*buildTemplate(tpl)));
        const auto [secondIds, second] = testing::idsAndShape(documentJson(*buildTemplate(tpl)));
        EXPECT_EQ(first, second);
        // page, layer, every shape and connector
        EXPECT_EQ(firstIds.size(), 2 + tpl.shapes.size() + tpl.connectors.size());
        const std::set<std::string> before(firstIds.begin(), firstIds.end());
        // Every id of the second build must be one the first did not use, so each build draws
        // fresh ids.
        for (const std::string& id : secondIds) EXPECT_FALSE(before.count(id)) << id << " was used by both builds";
    }
}

}  // namespace
}  // namespace tavrin
