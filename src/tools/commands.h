// The navigation tools and reports of the Run menu.
#pragma once

namespace qf {

struct Context;

void VicinityInfo(Context& ctx);      // Run: Vicinity Info (F4)
void Calculator(Context& ctx);        // Run: Calculator (F5)
void FloatPlan(Context& ctx);         // Run: Float Plan (F6)
void WaypointRegister(Context& ctx);  // Run: Waypoint Register (F7)

}  // namespace qf
