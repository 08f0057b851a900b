/*
 * Checks the VEMO_MRESULT block: how VLIBCMResultInit sizes it for a number of per-item error
 * codes, how items and the plugin flag are set and read, and how each entry point logs and refuses
 * a null block or an out-of-range index.
 */
#include "core/m_result.h"

#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

TEST(MResultTest, InitGrowsTheBlockAndSetsEveryItem) {
  VEMO_MRESULT* result = VLIBCMResultAlloc();
  ASSERT_NE(result, nullptr);
  // A fresh block is expected to hold 80 bytes and no core error array yet.
  EXPECT_EQ(result->cbAlloc, 80u);
  EXPECT_EQ(VLIBCMResultCoreErrorsGet(result), nullptr);
  // 16 items need 16 x 4 + 16 = 80 bytes: the block stays.
  result = VLIBCMResultInit(result, 16, 0x0900);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->cbAlloc, 80u);
  // 17 items need 84 bytes: rounded down to 80, plus 8.
  result = VLIBCMResultInit(result, 17, 0x2000);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->cbAlloc, 88u);
  // 1000 items need 1000 x 4 + 16 = 4016 bytes, already a multiple of 8, so adding 8 gives 4024.
  result = VLIBCMResultInit(result, 1000, 7);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->cbAlloc, 4016u + 8u);
  EXPECT_EQ(result->nItems, 1000u);
  EXPECT_EQ(VLIBCMResultSetCoreError(result, 999, 0x0D00), 0);
  const int* codes = VLIBCMResultCoreErrorsGet(result);
  ASSERT_NE(codes, nullptr);
  // Init fills every item with the code it is given; only the item set afterwards differs.
  EXPECT_EQ(codes[0], 7);
  EXPECT_EQ(codes[998], 7);
  EXPECT_EQ(codes[999], 0x0D00);

  EXPECT_EQ(VLIBCMResultPluginSuccess(result), 1);
  EXPECT_EQ(VLIBCMResultSetPluginError(result), 0);
  EXPECT_EQ(VLIBCMResultPluginSuccess(result), 0);
  // Init also puts the plugin flag back to success.
  result = VLIBCMResultInit(result, 2, 0);
  EXPECT_EQ(VLIBCMResultPluginSuccess(result), 1);
  VLIBCMResultFree(result);
}

TEST(MResultTest, BadArgumentsAreLogged) {
  TempRoot root;
  ScopedSimulation simulation(root);
  VEMO_MRESULT* result = VLIBCMResultInit(VLIBCMResultAlloc(), 3, 0);
  ASSERT_NE(result, nullptr);
  VLIBCErrorSetCode(0);
  // idx must be below nItems, so index 3 of a 3-item block is refused with
  // VLIBC_ERR_BAD_PARAMETER.
  EXPECT_EQ(VLIBCMResultSetCoreError(result, 3, 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCMResultInit(nullptr, 1, 0), nullptr);
  EXPECT_EQ(VLIBCMResultSetCoreError(nullptr, 0, 1), -1);
  EXPECT_EQ(VLIBCMResultCoreErrorsGet(nullptr), nullptr);
  EXPECT_EQ(VLIBCMResultSetPluginError(nullptr), -1);
  EXPECT_EQ(VLIBCMResultPluginSuccess(nullptr), 0);
  VLIBCMResultFree(nullptr);
  // Each null check logs the same condition text, prefixed by the name of the function that
  // refused.
  const std::string null_line = "Invaild Argument (((void *)0) != pMResult)=[0]\n";
  EXPECT_EQ(root.Syslog(),
            "err\tm_result_set_core_error:N Invaild Argument (idx < pMResult->nItems)=[0]\n"
            "err\tm_result_init:N " +
                null_line + "err\tm_result_set_core_error:N " + null_line +
                "err\tm_result_core_errors_get:N " + null_line +
                "err\tm_result_set_plugin_error:N " + null_line +
                "err\tm_result_plugin_success:N " + null_line + "err\tm_result_free:N " +
                null_line);
  // The refused calls leave the block untouched and still owned by the test, so it is freed here.
  VLIBCMResultFree(result);
}

}  // namespace
