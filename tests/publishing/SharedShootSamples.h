#pragma once

// A shoot and a day in the server's form, for the tests that read shoots out
// of Story answers, shoot workspaces and the saved desk copy.

#include <QByteArray>

namespace orvo::test {

inline const QByteArray kSampleShootDay = R"({"id":"da000000-0000-4000-8000-000000000001",
    "shoot_id":"5a000000-0000-4000-8000-000000000001","label":"","planned_on":"2027-03-04","timezone":"Europe/Paris",
    "plan_state":"proposed","state":"planned","occurred_on":null,"occurrence_source":"","sheet_designated":true,
    "call_sheet_id":"c5000000-0000-4000-8000-000000000001","revision":2,"schedule_source":"call_sheet",
    "scheduled_on":"2027-03-05","schedule_timezone":"Europe/Paris","sheet_revision":7,"sheet_title":"Dunes A",
    "sheet_status":"draft","location":"12 rue X","people":[{"id":"9e000000-0000-4000-8000-000000000001",
    "candidate_id":null,"role_key":"photographer","name":"Ann & Bo","available":true,"revision":1,
    "contact_id":"c0000000-0000-4000-8000-000000000001","member_id":null}],"roster_revision":"r-3",
    "roster_source":"story_team"})";

inline QByteArray sampleShoot(const QByteArray &days = "[" + kSampleShootDay + "]")
{
    return R"({"id":"5a000000-0000-4000-8000-000000000001","tenant_id":"6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61",
        "title":"Dunes","owner_id":null,"organiser":"internal","note":"Golden hour","expected_material":"12 frames",
        "delivery_on":null,"revision":3,"state":"planned","next_on":"2027-03-05","days":)"
           + days + "}";
}

} // namespace orvo::test
