// Every Samples write refused by the service in its own code and status,
// with a message that is none of the desk's codes: a definite no like the
// desk's own refusals (ended, not settled as unclear, in the console's words).
#include "samples/state/SamplesWriteFaultFixture.h"

#include <array>
#include <cstddef>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvo::test {
namespace {

struct ServiceRefusal
{
    const char *name;
    int status;
    const char *code;
    const char *message;
};

constexpr std::array kServiceRefusals{
    ServiceRefusal{"Permission", 403, "42501", "permission denied for function orvo_sample_write"},
    ServiceRefusal{"Duplicate", 409, "23505", "duplicate key value violates unique constraint \"units_pkey\""},
    ServiceRefusal{"InvalidValue", 400, "22023", "invalid parameter value: p_payload"},
};

class SamplesServiceRefusalTest : public SamplesWriteFaultTest
{
};

// Each row under each refusal, the row and the refusal in one index.
auto serviceRefusalCases()
{
    std::vector<WriteFaultCase> cases;
    for (std::size_t row = 0; row < SamplesWriteFaultTest::rows().size(); ++row) {
        for (std::size_t refusal = 0; refusal < kServiceRefusals.size(); ++refusal)
            cases.emplace_back(row * kServiceRefusals.size() + refusal, WriteFaultMode(WriteFault::refusedWithCode));
    }
    return ::testing::ValuesIn(cases);
}

TEST_P(SamplesServiceRefusalTest, EndsTheWriteAsADefiniteNo)
{
    const std::size_t index = std::get<0>(GetParam());
    const ServiceRefusal &refusal = kServiceRefusals.at(index % kServiceRefusals.size());
    WriteFaultRow row = rows().at(index / kServiceRefusals.size()).make(*this);
    row.refusal = write_fault_detail::postgrestError(refusal.status, refusal.code, refusal.message);
    runWriteFaultRow(context(), std::move(row), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesServiceRefusalTest, serviceRefusalCases(),
                         [](const ::testing::TestParamInfo<WriteFaultCase> &info) {
                             const std::size_t index = std::get<0>(info.param);
                             return std::string(SamplesWriteFaultTest::rows().at(index / kServiceRefusals.size()).name)
                                    + '_' + kServiceRefusals.at(index % kServiceRefusals.size()).name;
                         });

} // namespace
} // namespace orvo::test
