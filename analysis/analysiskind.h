// The five business analyses of the home page's panel and the entries of its object list: the
// index of an analysis button (also the chart kind) and what the object list's index stands for.
#pragma once

namespace qv::analysis {

// An analysis by the index of its button; the chart renderer takes it as the chart's kind.
enum AnalysisKind : int {
    ProfitAnalysis = 0,          // 销售毛利分析, chart
    ArApAnalysis = 1,            // 收款付款分析, chart
    StockStatusAnalysis = 2,     // 库存状况分析, chart
    OrderExecutionAnalysis = 3,  // 订单执行分析, the order grid
    StockLimitAnalysis = 4,      // 呆滞/短缺物料分析, chart
};
constexpr int kAnalysisCount = 5;
constexpr bool isAnalysis(int index) { return index >= ProfitAnalysis && index < kAnalysisCount; }

// The object list of the gross-profit analysis: what its chart groups by. -1 is no selection,
// which groups by material.
enum ProfitDimension : int {
    ByMaterial = 0,    // 物料
    ByCustomer = 1,    // 客户
    ByDepartment = 2,  // 部门
    BySalesman = 3,    // 业务员
};

// The object list of the receipts-and-payments analysis; any index but customers is suppliers.
enum ArApDimension : int {
    ByCustomers = 0,   // 客户: receivables
    BySuppliers = 1,   // 供应商: payables
};

// The object list of the overstock-and-shortage analysis.
enum StockLimitDimension : int {
    Overstock = 0,     // 超储
    Shortage = 1,      // 短缺
};

} // namespace qv::analysis
