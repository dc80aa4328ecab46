#include "model/ConfigDocument.h"

namespace vorn::model {

ConfigDocument::ConfigDocument(QObject* parent) : QObject(parent) {}

void ConfigDocument::setRegister(int number, std::uint8_t value)
{
    if (m_block.reg(number) == value)
        return;
    m_block.setReg(number, value);
    emit changed(RegisterSet{number});
}

bool ConfigDocument::takeBlock(std::span<const std::uint8_t> candidate, Source source)
{
    if (!m_block.accept(candidate))
        return false;
    m_blockTaken = true;
    m_committedTpsst = m_block.reg(reg::TPSST);
    m_committedLamst = m_block.reg(reg::LAMST);
    if (source == Source::Unit)
        m_tpsRising = BitIsSet(m_committedTpsst, bits::TpsRising);
    emit changed(RegisterSet::all());
    if (source == Source::Unit)
        emit readFromUnit();
    return true;
}

const ConfigBytes& ConfigDocument::bytesToSend()
{
    m_block.prepareForSend();
    return m_block.bytes();
}

std::uint8_t ConfigDocument::markStavjForStore()
{
    setRegister(reg::STAVJ, stavjForStore(m_block.reg(reg::STAVJ)));
    return m_block.reg(reg::STAVJ);
}

void ConfigDocument::commitStatus(std::uint8_t lamst, std::uint8_t tpsst)
{
    m_committedLamst = lamst;
    m_committedTpsst = tpsst;
    m_tpsRising = BitIsSet(tpsst, bits::TpsRising);
    m_block.setReg(reg::LAMST, lamst);
    m_block.setReg(reg::TPSST, tpsst);
    emit changed(RegisterSet{reg::LAMST, reg::TPSST});
}

void ConfigDocument::setLive(const LiveValues& values)
{
    m_live = values;
    emit liveChanged();
}

}  // namespace vorn::model
